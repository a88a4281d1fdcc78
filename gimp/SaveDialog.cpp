/*
 * Edits a SaveOptions in place through a GTK export dialog. The signals of the widgets write into
 * the options as the user works, so nothing is read back when the window closes. Version,
 * compression, alpha and the source of the mip levels can affect other widgets, so their callbacks
 * end in Update, which narrows the choices, refills the lists and greys out what does not apply;
 * the other options go to their fields alone. The widgets Update touches must exist before a
 * signal can reach it, and the Dialog the callbacks share lives on RunSaveDialog's stack until the
 * window is destroyed.
 */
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

// Whatever is not 1 reads as BLP2; the list is filled from OfferedVersions, which gives no values
// but 2 and 1.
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

// What OnChoice, OnMipmaps and Update share. It owns nothing: the options are the caller's and the
// widgets go with the window.
struct Dialog {
    SaveOptions* options;
    GtkWidget* compression;
    GtkWidget* alpha;
    // The adjustment behind the scale and its spin button, not a widget; GIMP's scale entry
    // functions take it as the handle for the whole row.
    GtkObject* quality;
    GtkWidget* mipOptions = nullptr;
    GtkWidget* dxtOptions = nullptr;
    bool refilling = false; // a list being refilled sends "changed" that is not the user's
};

// Replaces the whole list and then selects `active`, which must be among `values` to show as
// chosen. Both steps can send "changed", so a caller whose combo is already connected to OnChoice
// must set `refilling` first.
void Refill(GtkWidget* combo, const std::vector<int32_t>& values, const char* (*label)(int32_t),
            int32_t active) {
    GtkListStore* store = gimp_int_store_new();
    for (int32_t value : values) {
        GtkTreeIter iter;
        gtk_list_store_append(store, &iter);
        gtk_list_store_set(store, &iter, GIMP_INT_STORE_VALUE, value, GIMP_INT_STORE_LABEL,
                           label(value), -1);
    }
    // The combo takes its own reference to the store, so dropping ours leaves the combo as owner
    // and the old list goes with its last reference.
    gtk_combo_box_set_model(GTK_COMBO_BOX(combo), GTK_TREE_MODEL(store));
    g_object_unref(store);
    gimp_int_combo_box_set_active(GIMP_INT_COMBO_BOX(combo), active);
}

// Keeps every choice one the version and compression offer, and the lists showing them.
void Update(Dialog& dialog) {
    SaveOptions& options = *dialog.options;
    dialog.refilling = true;
    // The order matters: compressions depend on the version, and alphas on the compression as just
    // corrected. If compression 4 is chosen and the new version offers 0 to 3, it becomes 0 first,
    // and the alphas are then those of 0, not of 4.
    const std::vector<int32_t> compressions = OfferedCompressions(options.version);
    options.compression = KeepOffered(options.compression, compressions);
    Refill(dialog.compression, compressions, CompressionLabel, options.compression);
    const std::vector<int32_t> alphas = OfferedAlphas(options.version, options.compression);
    options.alpha = KeepOffered(options.alpha, alphas);
    Refill(dialog.alpha, alphas, AlphaLabel, options.alpha);
    // Sensitivity comes last because TakesDxtOptions looks at the version, compression and alpha
    // together, which are settled by now. Greyed-out options keep their values, so they come back
    // unchanged when they apply again.
    gimp_scale_entry_set_sensitive(dialog.quality, TakesQuality(options));
    gtk_widget_set_sensitive(dialog.mipOptions, TakesMipOptions(options));
    gtk_widget_set_sensitive(dialog.dxtOptions, TakesDxtOptions(options));
    dialog.refilling = false;
}

// Handles the version, compression and alpha lists alike. The version list has no pointer in
// Dialog, so it is the one left when the other two do not match; a further list connected here
// would need its own test.
void OnChoice(GtkWidget* combo, gpointer data) {
    auto& dialog = *static_cast<Dialog*>(data);
    if (dialog.refilling) return;
    gint value = 0;
    // False when no row is selected, as a list without its model can be for a moment; the option
    // then keeps its value.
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

// A radio group sends "toggled" twice for one click, from the button going off and from the one
// going on. Just the latter carries the new choice.
void OnMipmaps(GtkWidget* button, gpointer data) {
    if (!gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(button))) return;
    auto& dialog = *static_cast<Dialog*>(data);
    // gimp_int_radio_group_new keeps each button's value there.
    dialog.options->mipmaps =
        GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "gimp-item-data"));
    Update(dialog);
}

// `data` is the float field itself, not the Dialog. GIMP has a ready callback for int fields, but
// the adjustment's double has to be narrowed for this one.
void OnCoverage(GtkAdjustment* adjustment, gpointer data) {
    *static_cast<float*>(data) = static_cast<float>(gtk_adjustment_get_value(adjustment));
}

// Puts the combo in the row's second and third columns, after its label, and hands it back so that
// creation and placing fit in one expression.
GtkWidget* AttachCombo(GtkWidget* table, int row, const char* label, GtkWidget* combo) {
    gimp_table_attach_aligned(GTK_TABLE(table), 0, row, label, 0.0, 0.5, combo, 2, FALSE);
    return combo;
}

// A quality option's list: nothing else hangs on it, so the choice goes straight to its field.
void AttachOption(GtkWidget* table, int row, const char* label, GtkWidget* combo, int32_t* field) {
    // Selects the field's current value and then connects. gimp_int_combo_box_get_active takes the
    // combo and a pointer to an int, the same shape as a "changed" handler with its data, so it
    // serves as the callback and stores the choice in `field`. The field must outlive the combo.
    gimp_int_combo_box_connect(GIMP_INT_COMBO_BOX(combo), *field,
                               G_CALLBACK(gimp_int_combo_box_get_active), field);
    AttachCombo(table, row, label, combo);
}

// The field becomes 1 or 0 with each toggle. The state is set before the signal is connected, so
// showing the initial value writes nothing back. The button carries its own label and spans all
// three columns.
void AttachCheck(GtkWidget* table, int row, const char* label, int32_t* field) {
    GtkWidget* check = gtk_check_button_new_with_mnemonic(label);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), *field != 0);
    g_signal_connect(check, "toggled", G_CALLBACK(gimp_toggle_button_update), field);
    gtk_table_attach_defaults(GTK_TABLE(table), check, 0, 3, row, row + 1);
}

GtkWidget* NewTable(int rows) {
    GtkWidget* table = gtk_table_new(rows, 3, FALSE);
    gtk_table_set_row_spacings(GTK_TABLE(table), 6);
    gtk_table_set_col_spacings(GTK_TABLE(table), 6);
    return table;
}

GtkWidget* Framed(const char* title, GtkWidget* table) {
    GtkWidget* frame = gimp_frame_new(title);
    gtk_container_add(GTK_CONTAINER(frame), table);
    return frame;
}

// The values are the procedure's numbering (SaveOptions.h).
GtkWidget* MipOptionsFrame(SaveOptions& options) {
    GtkWidget* table = NewTable(5);
    AttachOption(table, 0, "_Filter:",
                 gimp_int_combo_box_new("Box (2 x 2 average)", 0, "Triangle", 1, "Mitchell", 2,
                                        "Lanczos", 3, "Kaiser", 4, nullptr),
                 &options.mipFilter);
    AttachOption(
        table, 1, "_Edges:",
        gimp_int_combo_box_new("Clamp", 0, "Repeat (tiling texture)", 1, "Mirror", 2, nullptr),
        &options.mipWrap);
    AttachCheck(table, 2, "Filter colour in _linear light (sRGB)", &options.mipGamma);
    AttachCheck(table, 3, "_Weigh colour by alpha", &options.mipWeightAlpha);
    // Runs from 0 to 0.99 in steps of 0.01, pages of 0.1: the codec wants thresholds below 1, so
    // 1.00 must not be reachable. The page size is 0 because GTK takes it off the upper end of the
    // range.
    GtkObject* coverage = gtk_adjustment_new(options.alphaCoverage, 0, 0.99, 0.01, 0.1, 0);
    GtkWidget* spin = gtk_spin_button_new(GTK_ADJUSTMENT(coverage), 0.01, 2);
    g_signal_connect(coverage, "value-changed", G_CALLBACK(OnCoverage), &options.alphaCoverage);
    gimp_help_set_help_data(spin,
                            "Each level keeps level 0's share of pixels whose alpha is at least "
                            "this threshold (0: alpha as filtered)",
                            nullptr);
    gimp_table_attach_aligned(GTK_TABLE(table), 0, 4, "Alpha _coverage:", 0.0, 0.5, spin, 1, TRUE);
    return Framed("Generated mip levels", table);
}

GtkWidget* DxtOptionsFrame(SaveOptions& options) {
    GtkWidget* table = NewTable(3);
    AttachOption(table, 0, "F_it:",
                 gimp_int_combo_box_new("Cluster", 0, "Iterative cluster", 1, "Range", 2,
                                        "Balanced (refined range, cluster where it falls short)", 3,
                                        nullptr),
                 &options.dxtFit);
    AttachOption(table, 1,
                 "_Metric:", gimp_int_combo_box_new("Perceptual", 0, "Uniform", 1, nullptr),
                 &options.dxtMetric);
    AttachCheck(table, 2, "Weigh colour by al_pha in the fit", &options.dxtWeightAlpha);
    return Framed("DXT blocks", table);
}

} // namespace

// Choices land in `options` as they are made, and a cancel does not undo them: a caller that wants
// the earlier values after false must keep a copy.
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

    // Members left null here are filled in below, before the first call of Update, which uses all
    // of them without a check.
    Dialog dialog{&options, nullptr, nullptr, nullptr};
    GtkWidget* version =
        AttachCombo(table, 0, "_Version:", gimp_int_combo_box_new_array(0, nullptr));
    const std::vector<int32_t> versions = OfferedVersions();
    // Corrects the version before it is shown and before Update derives the other lists from it.
    // Update never refills this list, since the offered versions depend on no other choice.
    options.version = KeepOffered(options.version, versions);
    Refill(version, versions, VersionLabel, options.version);
    dialog.compression =
        AttachCombo(table, 1, "_Compression:", gimp_int_combo_box_new_array(0, nullptr));
    dialog.alpha = AttachCombo(table, 2, "_Alpha:", gimp_int_combo_box_new_array(0, nullptr));
    // Whole numbers from 1 to 100, by 1 or by pages of 10, with the scale and the spin button held
    // to the same range.
    dialog.quality =
        gimp_scale_entry_new(GTK_TABLE(table), 0, 3, "JPEG _quality:", 160, 0, options.quality, 1,
                             100, 1, 10, 0, TRUE, 0, 0, nullptr, nullptr);
    g_signal_connect(dialog.quality, "value-changed", G_CALLBACK(gimp_int_adjustment_update),
                     &options.quality);

    // Made before the radio buttons, whose first "toggled" already sets their sensitivity.
    dialog.mipOptions = MipOptionsFrame(options);
    dialog.dxtOptions = DxtOptionsFrame(options);
    // A "toggled" sent while the group is being built runs Update, which refills the compression
    // and alpha lists and sets the quality row's sensitivity, so those must exist by now as well.
    GtkWidget* mipmaps = gimp_int_radio_group_new(
        TRUE, "Mip levels", G_CALLBACK(OnMipmaps), &dialog, options.mipmaps,
        "_Generate them from the image", 0, nullptr,
        "Take the image's _layers, top first, as the levels", 1, nullptr, nullptr);
    gtk_box_pack_start(GTK_BOX(box), mipmaps, FALSE, FALSE, 0);

    // Closed unless a quality option differs from its default, so that such a choice shows.
    GtkWidget* expander = gtk_expander_new_with_mnemonic("_Texture quality");
    gtk_expander_set_expanded(GTK_EXPANDER(expander), AsksForQuality(options));
    GtkWidget* quality = gtk_vbox_new(FALSE, 12);
    gtk_container_set_border_width(GTK_CONTAINER(quality), 6);
    gtk_box_pack_start(GTK_BOX(quality), dialog.mipOptions, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(quality), dialog.dxtOptions, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(expander), quality);
    gtk_box_pack_start(GTK_BOX(box), expander, FALSE, FALSE, 0);

    // Fills the lists before their "changed" signals are connected, so the first fill cannot be
    // taken for a choice. From then on `refilling` does that work.
    Update(dialog);
    for (GtkWidget* combo : {version, dialog.compression, dialog.alpha})
        g_signal_connect(combo, "changed", G_CALLBACK(OnChoice), &dialog);

    gtk_widget_show_all(window);
    const bool confirmed = gimp_dialog_run(GIMP_DIALOG(window)) == GTK_RESPONSE_OK;
    // Destroyed before returning, since its callbacks hold the address of the local `dialog`.
    gtk_widget_destroy(window);
    return confirmed;
}
