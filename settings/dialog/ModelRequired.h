#pragma once
// The Device Settings editor edits the config.bin of one recorder model. With no model chosen
// (the first Select Model dialog was cancelled) there is no layout to edit and none that may
// reach a card: the editor then neither looks for the card nor writes anything, and the user
// is told to choose the model first.

class QWidget;

// Whether a RecorderModel index names a model.
bool SettingsHaveModel(int model);

// Tells the user to choose the model with the Model button and start the viewer again (the
// running window keeps its model until then).
void TellChooseModelFirst(QWidget* owner);
