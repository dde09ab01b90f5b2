#pragma once

#include <QComboBox>

// A combo box whose list is a picker window: opening the list (the arrow, Alt+Down, F4) asks for the
// picker instead of showing items.
class PickerCombo : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override { emit popupRequested(); }

signals:
    void popupRequested();
};
