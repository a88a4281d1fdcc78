/*
 * Asks with a single check box whether to load the whole mip chain, and keeps the answer in GIMP's
 * session data under the load procedure's name. The stored value is read before the box is built
 * and written back only after Open, so a cancelled dialog leaves it as it was.
 */
#include "LoadDialog.h"

#include "Procedures.h"

#include <libgimp/gimp.h>
#include <libgimp/gimpui.h>

LevelsAnswer AskForLevels(unsigned levelCount) {
    gint32 allLevels = 0;
    // The size is 0 when nothing is stored, and allLevels then stays 0.
    if (gimp_get_data_size(kLoadProc) == sizeof allLevels) gimp_get_data(kLoadProc, &allLevels);

    gimp_ui_init(kPlugInBinary, FALSE);
    GtkWidget* dialog = gimp_dialog_new(
        "Open BLP texture", kPlugInBinary, nullptr, GtkDialogFlags(0), gimp_standard_help_func,
        kLoadProc, "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_OK, nullptr);
    gchar* label = g_strdup_printf("Load all %u mip _levels, one layer each", levelCount);
    GtkWidget* check = gtk_check_button_new_with_mnemonic(label);
    g_free(label);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), allLevels != 0);
    gtk_container_set_border_width(GTK_CONTAINER(check), 12);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), check, FALSE,
                       FALSE, 0);
    gtk_widget_show_all(dialog);

    const bool confirmed = gimp_dialog_run(GIMP_DIALOG(dialog)) == GTK_RESPONSE_OK;
    // Read before the destroy below, which takes the check box with it.
    allLevels = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check)) ? 1 : 0;
    gtk_widget_destroy(dialog);
    if (!confirmed) return LevelsAnswer::Cancel;
    gimp_set_data(kLoadProc, &allLevels, sizeof allLevels);
    return allLevels ? LevelsAnswer::AllLevels : LevelsAnswer::LevelZero;
}
