#pragma once

#include <QFrame>

namespace Tomo::Ui {

// A search panel that is not available yet: its title and a note, disabled.
class PanelPlaceholder final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PanelPlaceholder)

public:
    PanelPlaceholder(const QString &objectName, const QString &title, QWidget *parent = nullptr);
    ~PanelPlaceholder() override;
};

} // namespace Tomo::Ui
