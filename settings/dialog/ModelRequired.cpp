#include "settings/dialog/ModelRequired.h"

#include "app/ResourceManager.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr int kChooseModelFirstText = 12024;
// After a cancelled first Select Model no language is chosen either and no catalog is loaded:
// the request is then told in English rather than as an empty box.
const QString kChooseModelFirstEnglish = QStringLiteral(
    "No recorder model is chosen. Choose your model with the Model button, then start the viewer again to edit its settings.");
} // namespace

bool SettingsHaveModel(int model)
{
    return model >= 0;
}

void TellChooseModelFirst(QWidget* owner)
{
    const QString& text = GetText(kChooseModelFirstText);
    ShowMessageBox(owner, text.isEmpty() ? kChooseModelFirstEnglish : text, MB_OK | MB_ICONINFORMATION);
}
