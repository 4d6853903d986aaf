#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

#include <utility>
#include <vector>

namespace {

// The dynamic property that marks a widget kept back from assistive technology.
constexpr char kKeptBackProperty[] = "keptFromAssistiveTechnology";

// A plain container widget (the client area, a tab page) whose children are offered without
// the kept-back ones; otherwise the toolkit's own interface for a container.
class ContainerInterface : public QAccessibleWidget {
public:
    explicit ContainerInterface(QWidget* widget) : QAccessibleWidget(widget) {}

    int childCount() const override { return int(offered().size()); }
    QAccessibleInterface* child(int index) const override { return offered().value(index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return int(offered().indexOf(child));
    }

private:
    QList<QAccessibleInterface*> offered() const {
        QList<QAccessibleInterface*> children;
        const int all = QAccessibleWidget::childCount();
        for (int i = 0; i < all; ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            const auto* widget = child ? qobject_cast<const QWidget*>(child->object()) : nullptr;
            if (child && !(widget && isKeptFromAssistiveTechnology(widget)))
                children << child;
        }
        return children;
    }
};

QAccessibleInterface* containerInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    return new ContainerInterface(static_cast<QWidget*>(object));
}

// Holds the work that waits for assistive technology, and runs it when it switches on. Made
// once and never deleted: the toolkit keeps its observers until the process ends.
class ActivationWatch : public QAccessible::ActivationObserver {
public:
    static ActivationWatch& instance() {
        static ActivationWatch* const watch = [] {
            auto* made = new ActivationWatch;
            QAccessible::installActivationObserver(made);
            return made;
        }();
        return *watch;
    }

    void whenOn(QObject* context, std::function<void()> work) {
        if (on_ || QAccessible::isActive())
            work();
        else
            waiting_.push_back({context, std::move(work)});
    }

    void accessibilityActiveChanged(bool active) override {
        if (!active || on_)
            return;
        on_ = true;
        const auto waiting = std::exchange(waiting_, {});
        for (const auto& [context, work] : waiting)
            if (context)
                work();
    }

private:
    bool on_ = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting_;
};

} // namespace

void whenAssistiveTechnologyIsOn(QObject* context, std::function<void()> work) {
    ActivationWatch::instance().whenOn(context, std::move(work));
}

void useProgramAccessibility() {
    // The toolkit asks the factory installed last first; installing twice adds nothing.
    QAccessible::installFactory(containerInterface);
}

void keepFromAssistiveTechnology(QWidget* widget) {
    widget->setProperty(kKeptBackProperty, true);
}

bool isKeptFromAssistiveTechnology(const QWidget* widget) {
    return widget->property(kKeptBackProperty).toBool();
}

void nameList(QComboBox* list, const QString& name) {
    // The toolkit looks for a list's labels among the list's siblings. The label is not
    // offered itself: the list names it.
    auto* label = new QLabel(name, list->parentWidget());
    label->setObjectName(list->objectName() + QLatin1String("Name"));
    label->setBuddy(list);
    label->hide();
    keepFromAssistiveTechnology(label);
}

void announceCurrentTab(QTabWidget* tabs) {
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [tabs] {
        QAccessibleEvent nameChanged(tabs->tabBar(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChanged);
    });
}
