#include "ui/binder.h"

#include "model/formmodel.h"
#include "model/messages.h"
#include "outputformat/optionrules.h"
#include "ui/flagcheckbox.h"
#include "ui/tabpages.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>

#include <cstdio>
#include <map>
#include <vector>

namespace {

// Sets a flag for as long as it lives.
class Showing {
public:
    explicit Showing(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Showing() { flag_ = was_; }
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;

private:
    bool& flag_;
    bool was_;
};

void showEnabled(const Control& control, QObject* widget) {
    if (auto* w = qobject_cast<QWidget*>(widget))
        w->setEnabled(control.isEnabled());
    else if (auto* action = qobject_cast<QAction*>(widget))
        action->setEnabled(control.isEnabled());
}

// Only a widget whose hidden state differs is told: a widget that is not hidden shows with its
// window, and showing it before its window would polish it before its time.
void showVisible(const Control& control, QObject* widget) {
    if (auto* w = qobject_cast<QWidget*>(widget)) {
        if (w->isHidden() == control.isVisible())
            w->setVisible(control.isVisible());
    } else if (auto* action = qobject_cast<QAction*>(widget)) {
        action->setVisible(control.isVisible());
    }
}

// An option button of an exclusive group cannot be cleared by itself; the model has already
// decided, so the window only shows it.
void showChecked(QRadioButton* button, bool checked) {
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(exclusive);
}

// An editable list takes typed text as the model's does: the text selects the item of exactly
// that text and never adds one. (The toolkit's own completer would finish a typed "a" as "ACK
// Acknowledgment" and match on Return without regard to case; "a" and "A" are different
// characters.)
void showEditable(const ListControl& items, QComboBox* list) {
    list->setEditable(items.isEditable());
    if (!items.isEditable())
        return;
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setCompleter(nullptr);
    // A typed text that names no item gives way to the selected item's text again, so that
    // the box never shows a value it does not hold.
    QObject::connect(list->lineEdit(), &QLineEdit::editingFinished, list, [list] {
        if (list->findText(list->currentText()) < 0)
            list->setEditText(list->itemText(list->currentIndex()));
    });
}

// Runs a field's check when a person leaves it for another control of the window. Another
// window, a menu or a pop-up taking the focus is not leaving the field. (editingFinished would
// also fire on Return, and not on a second focus-out.)
class LeavingFieldFilter : public QObject {
public:
    LeavingFieldFilter(QObject* parent, std::map<QObject*, std::function<void()>> checks)
        : QObject(parent), checks_(std::move(checks)) {
        for (const auto& [field, check] : checks_)
            field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusOut)
            return false;
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            return false;
        default:
            break;
        }
        if (const auto check = checks_.find(watched); check != checks_.end())
            check->second();
        return false;
    }

private:
    std::map<QObject*, std::function<void()>> checks_;
};

} // namespace

UnboundControls::UnboundControls(const QStringList& names)
    : std::runtime_error(
          QStringLiteral("The window has no widget that can show these controls of the form: %1")
              .arg(names.join(QStringLiteral(", ")))
              .toStdString()),
      names_(names) {}

void UnboundControls::tell(Messages& messages) const {
    std::fprintf(stderr, "tormelin: %s\n", what());
    messages.notice(QString::fromStdString(what()));
}

namespace {

// Adds the objects under parent by name, each name's first as findChild finds it: a level's
// children before their own children, in order.
void addByName(const QObject& parent, QHash<QString, QObject*>& byName) {
    for (QObject* child : parent.children())
        if (!child->objectName().isEmpty() && !byName.contains(child->objectName()))
            byName.insert(child->objectName(), child);
    for (QObject* child : parent.children())
        addByName(*child, byName);
}

} // namespace

Binder::Binder(FormModel& model, QMainWindow& window, const TabPages* pages) {
    // The window's objects by name in one pass, rather than a search of the window for each
    // control.
    QHash<QString, QObject*> objects;
    addByName(window, objects);
    std::vector<Control*> here;
    for (const auto& control : model.controls()) {
        QWidget* page = pages && !objects.contains(control->objectName())
                            ? pages->unbuiltPageOf(control->objectName())
                            : nullptr;
        if (page)
            waiting_[page].push_back(control.get());
        else
            here.push_back(control.get());
    }
    bindAll(here, objects);
}

void Binder::bindPage(QWidget* page) {
    const auto waiting = waiting_.find(page);
    if (waiting == waiting_.end())
        return;
    const std::vector<Control*> controls = std::move(waiting->second);
    waiting_.erase(waiting);
    QHash<QString, QObject*> objects;
    addByName(*page, objects);
    bindAll(controls, objects);
}

void Binder::bindAll(const std::vector<Control*>& controls,
                     const QHash<QString, QObject*>& objects) {
    std::vector<std::function<void()>> bindings;
    QStringList unbound;
    for (Control* control : controls) {
        QObject* widget = objects.value(control->objectName());
        auto bind = binding(*control, widget);
        if (bind) {
            bindings.push_back(std::move(bind));
            widgets_[control] = widget;
        } else {
            unbound << control->objectName();
        }
    }
    if (!unbound.isEmpty()) {
        for (Control* control : controls)
            widgets_.erase(control);
        throw UnboundControls(unbound);
    }
    for (const auto& bind : bindings)
        bind();
}

QObject* Binder::widgetOf(const Control& control) const {
    const auto found = widgets_.find(&control);
    return found == widgets_.end() ? nullptr : found->second;
}

Binder::~Binder() {
    for (const QMetaObject::Connection& connection : connections_)
        QObject::disconnect(connection);
}

// The widget takes the control's whole state now (the window's layout holds none of it), and
// every change the model tells from then on.
void Binder::show(Control& control, QObject* widget, ShowValue showValue) {
    const auto showChange = [this, &control, widget,
                             showValue = std::move(showValue)](Control::Change change) {
        const Showing guard(showing_);
        switch (change) {
        case Control::Change::Enabled:
            showEnabled(control, widget);
            break;
        case Control::Change::Visible:
            showVisible(control, widget);
            break;
        default:
            showValue(change);
            break;
        }
    };
    for (const Control::Change part :
         {Control::Change::Enabled, Control::Change::Visible, Control::Change::Items})
        showChange(part);
    control.addObserver(showChange);
}

std::function<void()> Binder::binding(Control& control, QObject* widget) {
    if (auto* text = dynamic_cast<TextControl*>(&control)) {
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            return [this, text, field] {
                connections_ << QObject::connect(field, &QLineEdit::textChanged,
                                                 [this, text](const QString& now) {
                                                     if (!showing_)
                                                         text->setText(now);
                                                 });
                show(*text, field,
                     [text, field](Control::Change) { field->setText(text->text()); });
            };
        if (auto* label = qobject_cast<QLabel*>(widget))
            return [this, text, label] {
                show(*text, label,
                     [text, label](Control::Change) { label->setText(text->text()); });
            };
        return {};
    }
    if (auto* check = dynamic_cast<CheckControl*>(&control)) {
        auto* box = qobject_cast<FlagCheckBox*>(widget);
        if (!box)
            return {};
        return [this, check, box] {
            connections_ << QObject::connect(box, &QCheckBox::stateChanged, [this, check, box] {
                if (!showing_)
                    check->setState(box->state());
            });
            show(*check, box, [check, box](Control::Change) { box->setState(check->state()); });
        };
    }
    if (auto* option = dynamic_cast<OptionControl*>(&control)) {
        auto* button = qobject_cast<QRadioButton*>(widget);
        if (!button)
            return {};
        return [this, option, button] {
            connections_ << QObject::connect(button, &QRadioButton::toggled,
                                             [this, option](bool checked) {
                                                 if (!showing_)
                                                     option->setChecked(checked);
                                             });
            show(*option, button,
                 [option, button](Control::Change) { showChecked(button, option->isChecked()); });
        };
    }
    if (auto* command = dynamic_cast<ButtonControl*>(&control)) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            return [this, command, button] {
                connections_ << QObject::connect(button, &QAbstractButton::clicked,
                                                 [command] { command->click(); });
                show(*command, button, [](Control::Change) {});
            };
        if (auto* action = qobject_cast<QAction*>(widget))
            return [this, command, action] {
                connections_ << QObject::connect(action, &QAction::triggered,
                                                 [command] { command->click(); });
                show(*command, action, [](Control::Change) {});
            };
        return {};
    }
    if (auto* items = dynamic_cast<ListControl*>(&control)) {
        auto* list = qobject_cast<QComboBox*>(widget);
        if (!list)
            return {};
        return [this, items, list] {
            showEditable(*items, list);
            connections_ << QObject::connect(list, &QComboBox::currentIndexChanged,
                                             [this, items](int position) {
                                                 if (!showing_)
                                                     items->setCurrentIndex(position);
                                             });
            // A list that cannot be edited shows the text of its item: the model follows the
            // position alone. An editable one takes typed text.
            connections_ << QObject::connect(list, &QComboBox::currentTextChanged,
                                             [this, items](const QString& now) {
                                                 if (!showing_ && items->isEditable())
                                                     items->setEditText(now);
                                             });
            show(*items, list, [items, list](Control::Change change) {
                if (change == Control::Change::Items)
                    showItems(*items, list);
                // Typed text alone leaves the position as the list has it.
                if (change != Control::Change::EditText)
                    list->setCurrentIndex(items->currentIndex());
                if (items->isEditable() && list->currentText() != items->currentText())
                    list->setEditText(items->currentText());
            });
        };
    }
    // A control with no value of its own (a frame, a label, the status bar): enabled and
    // shown alone.
    if (qobject_cast<QWidget*>(widget) || qobject_cast<QAction*>(widget))
        return [this, &control, widget] { show(control, widget, [](Control::Change) {}); };
    return {};
}

namespace {

// The rows of each vocabulary, made once and shown by every list filled with it, in every
// window; they live as long as the application.
QHash<const void*, QPointer<QStandardItemModel>>& vocabularyRows() {
    static QHash<const void*, QPointer<QStandardItemModel>> rows;
    return rows;
}

bool showsVocabulary(const QAbstractItemModel* rows) {
    for (const QPointer<QStandardItemModel>& shared : vocabularyRows())
        if (shared == rows)
            return true;
    return false;
}

QAbstractItemModel* rowsOf(const ListControl& list) {
    QPointer<QStandardItemModel>& rows = vocabularyRows()[list.source()];
    if (!rows) {
        rows = new QStandardItemModel(QCoreApplication::instance());
        QList<QStandardItem*> added;
        added.reserve(list.items().size());
        for (const ListItem& item : list.items()) {
            auto* row = new QStandardItem(item.text);
            row->setData(item.data, Qt::UserRole);
            added.append(row);
        }
        rows->invisibleRootItem()->appendRows(added);
    }
    return rows;
}

} // namespace

// Every keystroke list filled with one vocabulary shows the same rows: a refill only swaps
// the rows a list shows, and only when they are another vocabulary's (setting a list's rows
// again is a good part of what a refill costs).
void Binder::showItems(const ListControl& items, QComboBox* list) {
    if (items.source()) {
        QAbstractItemModel* rows = rowsOf(items);
        if (list->model() != rows)
            list->setModel(rows);
        return;
    }
    if (showsVocabulary(list->model()))
        list->setModel(new QStandardItemModel(list));
    list->clear();
    for (const ListItem& item : items.items())
        list->addItem(item.text, item.data);
}

void installLeavingChecks(const FormModel& model, const Binder& binder, QWidget& within) {
    std::map<QObject*, std::function<void()>> checks;
    for (const FormModel::ParameterField& field : model.parameterFields()) {
        const readerparameters::LeavingCorrection correction = field.parameter->leavingCorrection;
        if (correction == readerparameters::LeavingCorrection::None)
            continue;
        TextControl* text = field.text;
        auto* widget = qobject_cast<QWidget*>(binder.widgetOf(*text));
        if (!widget || !within.isAncestorOf(widget))
            continue;
        checks[widget] = [text, correction] { OptionRules::correctOnLeaving(text, correction); };
    }
    if (!checks.empty())
        new LeavingFieldFilter(&within, std::move(checks));
}
