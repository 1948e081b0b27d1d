#pragma once
// The line under a file dialog's name field that says the SD card does not answer: shown when
// the dialog refuses a folder or a typed path on a card that did not answer in time, or gave up
// the card's folder to start in. A refusal the user does not see looks like a dialog that
// ignores the click, or like a home folder that is the card; the line says which it is. It
// stands until the dialog takes a folder or path on a card that answers.

class QFileDialog;

void ShowCardNotAnswering(QFileDialog& dialog);
void HideCardNotAnswering(QFileDialog& dialog);
