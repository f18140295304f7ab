#pragma once
// TColorBox: a drop-down list of named colours, each with a swatch: the
// sixteen standard colours, four extended ones and the system colours, as the
// platform's colour list offers them. Selected is the chosen colour as a
// TColor (system colours stay system colours). Click is emitted when the user
// picks an entry. A QWidget owned by its parent; user-interface thread only.
#include "platform/graphics/TColor.h"

#include <QComboBox>

namespace platform
{

class TColorBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TColorBox(QWidget *parent = nullptr);

    TColor Selected() const;
    // Chooses the entry of `color`; a colour not in the list leaves the choice as it is.
    void SetSelected(TColor color);

signals:
    void Click();
};

} // namespace platform
