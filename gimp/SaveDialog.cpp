#include "SaveDialog.h"

#include "Procedures.h"

#include <libgimp/gimp.h>
#include <libgimp/gimpui.h>

namespace {

const char* CompressionLabel(int32_t compression) {
    switch (compression) {
    case 0:
        return "Indexed (256-colour palette)";
    case 1:
        return "DXT1, DXT3 with alpha";
    case 2:
        return "DXT5";
    case 3:
        return "Uncompressed (BGRA)";
    case kCompressionJpeg:
        return "JPEG";
    }
    return "?";
}

const char* VersionLabel(int32_t version) {
    return version == 1 ? "BLP1" : "BLP2";
}

const char* AlphaLabel(int32_t alpha) {
    switch (alpha) {
    case 0:
        return "None";
    case 1:
        return "1 bit";
    case 4:
        return "4 bits";
    case 8:
        return "8 bits";
    }
    return "?";
}

struct Dialog {
    SaveOptions* options;
    GtkWidget* compression;
    GtkWidget* alpha;
    GtkObject* quality;
    bool refilling = false; // a list being refilled sends "changed" that is not the user's
};

void Refill(GtkWidget* combo, const std::vector<int32_t>& values, const char* (*label)(int32_t),
            int32_t active) {
    GtkListStore* store = gimp_int_store_new();
    for (int32_t value : values) {
        GtkTreeIter iter;
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, GIMP_INT_STORE_VALUE, value, GIMP_INT_STORE_LABEL,
                           label(value), -1);
    }
    gtk_combo_box_set_model(GTK_COMBO_BOX(combo), GTK_TREE_MODEL(store));
    g_object_unref(store);
    gimp_int_combo_box_set_active(GIMP_INT_COMBO_BOX(combo), active);
}

// Keeps every choice one the version and compression offer, and the lists showing them.
void Update(Dialog& dialog) {
    SaveOptions& options = *dialog.options;
    dialog.refilling = true;
    const std::vector<int32_t> compressions = OfferedCompressions(options.version);
    options.compression = KeepOffered(options.compression, compressions);
    Refill(dialog.compression, compressions, CompressionLabel, options.compression);
    const std::vector<int32_t> alphas = OfferedAlphas(options.version, options.compression);
    options.alpha = KeepOffered(options.alpha, alphas);
    Refill(dialog.alpha, alphas, AlphaLabel, options.alpha);
    gimp_scale_entry_set_sensitive(dialog.quality, TakesQuality(options));
    dialog.refilling = false;
}

void OnChoice(GtkWidget* combo, gpointer data) {
    auto& dialog = *static_cast<Dialog*>(data);
    if (dialog.refilling) return;
    gint value = 0;
    if (!gimp_int_combo_box_get_active(GIMP_INT_COMBO_BOX(combo), &value)) return;
    SaveOptions& options = *dialog.options;
    if (combo == dialog.compression)
        options.compression = value;
    else if (combo == dialog.alpha)
        options.alpha = value;
    else
        options.version = value;
    Update(dialog);
}

GtkWidget* AttachCombo(GtkWidget* table, int row, const char* label, GtkWidget* combo) {
    gimp_table_attach_aligned(GTK_TABLE(table), 0, row, label, 0.0, 0.5, combo, 2, FALSE);
    return combo;
}

} // namespace

bool RunSaveDialog(SaveOptions& options) {
    gimp_ui_init(kPlugInBinary, FALSE);
    GtkWidget* window = gimp_export_dialog_new("BLP", kPlugInBinary, kSaveProc);
    GtkWidget* box = gtk_vbox_new(FALSE, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    gtk_box_pack_start(GTK_BOX(gimp_export_dialog_get_content_area(window)), box, TRUE, TRUE, 0);

    GtkWidget* table = gtk_table_new(4, 3, FALSE);
    gtk_table_set_row_spacings(GTK_TABLE(table), 6);
    gtk_table_set_col_spacings(GTK_TABLE(table), 6);
    gtk_box_pack_start(GTK_BOX(box), table, FALSE, FALSE, 0);

    Dialog dialog{&options, nullptr, nullptr, nullptr};
    GtkWidget* version =
        AttachCombo(table, 0, "_Version:", gimp_int_combo_box_new_array(0, nullptr));
    const std::vector<int32_t> versions = OfferedVersions();
    options.version = KeepOffered(options.version, versions);
    Refill(version, versions, VersionLabel, options.version);
    dialog.compression =
        AttachCombo(table, 1, "_Compression:", gimp_int_combo_box_new_array(0, nullptr));
    dialog.alpha = AttachCombo(table, 2, "_Alpha:", gimp_int_combo_box_new_array(0, nullptr));
    dialog.quality =
        gimp_scale_entry_new(GTK_TABLE(table), 0, 3, "JPEG _quality:", 160, 0, options.quality, 1,
                             100, 1, 10, 0, TRUE, 0, 0, nullptr, nullptr);
    g_signal_connect(dialog.quality, "value-changed", G_CALLBACK(gimp_int_adjustment_update),
                     &options.quality);

    GtkWidget* mipmaps = gimp_int_radio_group_new(
        TRUE, "Mip levels", G_CALLBACK(gimp_radio_button_update), &options.mipmaps, options.mipmaps,
        "_Generate them from the image", 0, nullptr,
        "Take the image's _layers, top first, as the levels", 1, nullptr, nullptr);
    gtk_box_pack_start(GTK_BOX(box), mipmaps, FALSE, FALSE, 0);

    Update(dialog);
    for (GtkWidget* combo : {version, dialog.compression, dialog.alpha})
        g_signal_connect(combo, "changed", G_CALLBACK(OnChoice), &dialog);

    gtk_widget_show_all(window);
    const bool confirmed = gimp_dialog_run(GIMP_DIALOG(window)) == GTK_RESPONSE_OK;
    gtk_widget_destroy(window);
    return confirmed;
}
