#include "ui/programstyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>

#include <optional>

namespace {

// An icon of the base style whose pictures are read when it is first drawn or measured.
class DeferredIconEngine : public QIconEngine {
public:
    // option, when given, is kept for the reading: it carries the layout direction that picks
    // the arrow's side.
    DeferredIconEngine(QStyle* base, QStyle::StandardPixmap which, const QStyleOption* option)
        : base_(base), which_(which) {
        if (option)
            option_ = *option;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& icon() {
        if (!read_ && base_) {
            icon_ = base_->standardIcon(which_, option_ ? &*option_ : nullptr);
            read_ = true;
        }
        return icon_;
    }

    QPointer<QStyle> base_;
    QStyle::StandardPixmap which_;
    std::optional<QStyleOption> option_;
    QIcon icon_;
    bool read_ = false;
};

} // namespace

int ProgramStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
    if (hint == QStyle::SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon ProgramStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                 const QWidget* widget) const {
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
        return QIcon(new DeferredIconEngine(baseStyle(), which, option));
    return QProxyStyle::standardIcon(which, option, widget);
}

void useProgramStyle() {
    if (dynamic_cast<ProgramStyle*>(QApplication::style()))
        return;
    // The application owns its style. Set before the window's lists exist, the style is theirs
    // from the start: a style set on each list afterwards would rebuild every list's pop-up.
    QApplication::setStyle(new ProgramStyle);
}
