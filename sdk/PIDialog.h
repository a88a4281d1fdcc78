#pragma once
// The dialog layer: modal dialogs made from the plug-in's dialog templates, driven by the
// window system through GenericProc. Windows shows real dialogs; the headless build keeps
// the controls' state in memory and plays a test's chosen user input (dialog/PIDialogHeadless.h).
#include "PITypes.h"
#include "dialog/PIDialogPlatform.h"

#include <exception>
#include <string>

// The module the layer takes its dialogs from when the host cannot name the plug-in's
// resource module; the plug-in's DllMain sets it.
void SetDialogFallbackModule(void* module);

// The dialog procedure of every dialog of the layer.
PI_DIALOG_EXPORT INT_PTR PI_DIALOG_CALLBACK GenericProc(HWND window, UINT message, WPARAM wParam,
                                                        LPARAM lParam);

class PIDialog {
  public:
    virtual ~PIDialog() = default;

    // Called once when the dialog window and its controls exist.
    virtual void OnInit() {}
    // Called for every command message, with the control identifier.
    virtual void OnItem(int item) { (void)item; }
    // Called for every other message; true when the dialog handled it.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        (void)message, (void)wParam, (void)lParam;
        return false;
    }
    // Shows the dialog made from template `dialogId` of the plug-in's resources and returns
    // the code it ended with; a failure to make the dialog returns a code other than 1.
    // `title` is not used: the template carries the caption.
    virtual INT_PTR RunModal(SPPluginRef pluginRef, const char* title, int dialogId);

    HWND Window() const { return window_; }
    // Control `id` of the open dialog.
    HWND Item(int id) const;
    int DialogId() const { return dialogId_; }
    SPPluginRef PluginRef() const { return pluginRef_; }
    // The module the dialog was made from; string resources come from it too.
    void* ResourceModule() const { return resourceModule_; }

  private:
    friend INT_PTR PI_DIALOG_CALLBACK(::GenericProc)(HWND, UINT, WPARAM, LPARAM);

    int dialogId_ = 0;
    HWND window_ = nullptr;
    SPPluginRef pluginRef_ = nullptr;
    void* resourceModule_ = nullptr;
    // An exception thrown inside a callback cannot cross the window system; it ends the
    // dialog and RunModal throws it again.
    std::exception_ptr failure_;
};

// A drop-down list (combo box without edit field).
class PIComboBox {
  public:
    void Attach(HWND control) { control_ = control; }
    void AppendEntry(const char* text);
    // Selects by position; sends no notification.
    void SelectEntry(int position);
    // Text of the selected entry; empty when none is selected.
    std::string SelectedText() const;

  private:
    HWND control_ = nullptr;
};

// A range of radio buttons of one dialog, addressed by identifier. Every operation does
// nothing (or answers -1) while the window or the range is unset, or for an identifier
// outside the range.
class PIRadioGroup {
  public:
    void Attach(HWND dialog) { dialog_ = dialog; }
    void SetRange(int first, int last) { first_ = first, last_ = last; }
    // Checks `id` and unchecks the rest of the range.
    void Check(int id);
    void Enable(int id, bool enabled);
    // The first checked identifier of the range, or -1.
    int CheckedId() const;

  private:
    bool IsSet() const { return dialog_ && first_ != -1 && last_ != -1; }
    bool Covers(int id) const { return IsSet() && id >= first_ && id <= last_; }

    int first_ = -1;
    int last_ = -1;
    HWND dialog_ = nullptr;
};

// The About box: string resource `dialogId` in control 3, two buttons that open the web
// address on their caption, and Escape, Enter or a click beside the buttons to close.
class PIAboutBox : public PIDialog {
  public:
    void OnInit() override;
    void OnItem(int item) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Where a dialog of `width` x `height` goes over its parent: centred horizontally, a third
// of the free height from the top, then moved as little as needed to lie inside `screen`.
struct PIRect {
    int left, top, right, bottom;
};
struct PIPoint {
    int x, y;
};
PIPoint PlaceOverParent(const PIRect& parent, int width, int height, const PIRect& screen);
