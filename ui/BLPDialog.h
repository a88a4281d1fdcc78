#pragma once
// "BLP Options": the compression kind from a drop-down list, the alpha depth from four
// radio buttons.
#include "OptionsDecisions.h"
#include "PIDialog.h"

#include <cstdint>

// The dialog's choices as last set; reset whenever it opens, read right after an OK.
extern int32_t gCompressionKind; // position in the list: 0 indexed, 1 DXT, 2 DXT5, 3 raw
extern int32_t gAlphaSetting;    // checked radio button minus 4: 0 none, 1, 4 or 8 bits

class BLPDialog : public PIDialog {
  public:
    void OnInit() override;
    void OnItem(int item) override;

  private:
    PIRadioGroup alphaButtons_;
    PIComboBox compressionList_;
};

// Shows "BLP Options" from `pluginRef`'s module; true with the user's choice in `request` when
// the user confirmed with OK, false for Cancel or a dialog that could not be shown.
bool RunSaveOptionsDialog(SPPluginRef pluginRef, blp::SaveRequest& request);
