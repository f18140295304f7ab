#pragma once
// Small helpers for building the windows' controls: every control carries its
// design name as objectName.
#include <QFrame>
#include <QRect>
#include <QString>

namespace app
{

template <class W> W *Named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A rectangle shape: white fill, black outline.
inline QFrame *WhiteShape(QWidget *parent, const char *name, const QRect &bounds)
{
    auto *shape = Named(new QFrame(parent), name);
    shape->setStyleSheet(QStringLiteral("background-color: white; border: 1px solid black;"));
    shape->setGeometry(bounds);
    return shape;
}

// A bevel: a lowered box.
inline QFrame *Bevel(QWidget *parent, const char *name, const QRect &bounds)
{
    auto *bevel = Named(new QFrame(parent), name);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(bounds);
    return bevel;
}

} // namespace app
