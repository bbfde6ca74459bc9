#pragma once

#include "search/resultlist.h"
#include "ui/resultgrid.h"

#include <QLabel>
#include <QString>

// Small builders shared by the frames of the information panel (ui/infopanel.cpp, ui/infoframes.cpp).
namespace Tomo::Ui::InfoWidgets {

// The characters of a caption that start a line of their own.
inline constexpr char16_t CaptionBreaks[] = u"●■";

// A label for a text of the service, shown as it is and never as rich text.
inline QLabel *makeLabel(const QString &name, QWidget *parent, bool wrap = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// A status picture.
inline QLabel *makePicture(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

inline void setText(QLabel *label, const QString &text, const QString &toolTip)
{
    label->setText(text);
    label->setToolTip(plainToolTip(toolTip));
}

// "¥ 1,500": the form of the prices of the frames.
inline QString yenPrice(Util::Currency amount)
{
    return QString(QChar(Search::YenSign)) + u' ' + Search::groupedAmount(amount);
}

inline QString twoDecimals(float value)
{
    return QString::number(double(value), 'f', 2);
}

// A float in its plain number text, without the noise of its binary form (4.3, not 4.300000190734863).
inline QString plainNumber(float value)
{
    return QString::number(double(value), 'g', 7);
}

// The font of a label made bold and, when asked, larger.
inline void makeBold(QLabel *label, qreal scale = 1.0)
{
    QFont font = label->font();
    font.setBold(true);
    if (scale != 1.0) {
        font.setPointSizeF(font.pointSizeF() * scale);
    }
    label->setFont(font);
}

} // namespace Tomo::Ui::InfoWidgets
