#include "ui/tabpages.h"

#include "pagewidgets.h"

#include <QTabWidget>

#include <algorithm>

// Found by halving: the names are sorted, in the order QString compares them.
static_assert(std::ranges::is_sorted(kPageWidgets, {}, &PageWidget::name));

TabPages::TabPages(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) {
    built_ << tabs->currentWidget();
    connect(tabs, &QTabWidget::currentChanged, this,
            [this](int index) { build(tabs_->widget(index)); });
}

void TabPages::whenBuilt(std::function<void(QWidget*)> completePage) {
    completePage_ = std::move(completePage);
}

bool TabPages::isBuilt(const QWidget* page) const {
    return built_.contains(page);
}

void TabPages::build(QWidget* page) {
    if (!page || isBuilt(page))
        return;
    built_ << page;
    // Widgets made under a shown page would stay hidden: the page shows them as it is shown
    // again.
    const bool shown = page->isVisible();
    if (shown)
        page->hide();
    QWidget* const lastBefore = page->window()->previousInFocusChain();
    setUp(page);
    placeInFocusChain(page, lastBefore);
    if (completePage_)
        completePage_(page);
    if (shown)
        page->show();
}

void TabPages::buildAll() {
    for (int i = 0; i < tabs_->count(); ++i)
        build(tabs_->widget(i));
}

QWidget* TabPages::unbuiltPageOf(const QString& name) const {
    const auto found = std::lower_bound(
        std::begin(kPageWidgets), std::end(kPageWidgets), name,
        [](const PageWidget& row, const QString& wanted) {
            return QLatin1StringView(row.name.data(), qsizetype(row.name.size())) < wanted;
        });
    if (found == std::end(kPageWidgets) ||
        name != QLatin1StringView(found->name.data(), qsizetype(found->name.size())))
        return nullptr;
    const QLatin1StringView pageName(found->page.data(), qsizetype(found->page.size()));
    for (int i = 0; i < tabs_->count(); ++i) {
        QWidget* page = tabs_->widget(i);
        if (page->objectName() == pageName)
            return isBuilt(page) ? nullptr : page;
    }
    return nullptr;
}

void TabPages::placeInFocusChain(QWidget* page, QWidget* lastBefore) {
    // The toolkit puts a new widget at the end of its window's chain.
    QList<QWidget*> made;
    for (QWidget* w = lastBefore->nextInFocusChain(); w != page->window();
         w = w->nextInFocusChain())
        made << w;
    // The page itself stands in the chain where the window made it. It takes no focus, and the
    // toolkit orders only widgets that do: for as long as its widgets are put after it, it does.
    const Qt::FocusPolicy pagePolicy = page->focusPolicy();
    page->setFocusPolicy(Qt::TabFocus);
    QWidget* before = page;
    for (QWidget* w : std::as_const(made)) {
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        QWidget::setTabOrder(before, w);
        before = w;
    }
    page->setFocusPolicy(pagePolicy);
}
