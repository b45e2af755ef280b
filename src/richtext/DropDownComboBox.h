#pragma once

#include <QComboBox>

// A drop-down list that announces when it is about to open, so that its entries can be filled
// fresh each time.
class DropDownComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void dropDown();
};
