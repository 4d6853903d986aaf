#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// The form's controls as the rules see them, without widgets. A control holds its value and
// whether it is enabled and shown. Setting a value that differs runs the control's rules at
// once, nested, in the order they were added, as an edit by a person would; setting the
// value it already has runs none. A view (the window) is told of every change before any rule
// runs, so that what is shown while a rule asks a question is the form as it stands.
class Control {
public:
    enum class Change { Enabled, Visible, Value, Items, EditText };
    using Observer = std::function<void(Change)>;

    explicit Control(QString name) : name_(std::move(name)) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The control's name on the window: messages and configuration files use it.
    const QString& objectName() const { return name_; }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Shown unless hidden by a rule (the window's tab pages and scrolling aside).
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }

    void addObserver(Observer observer) { observers_.push_back(std::move(observer)); }

    // A number that changes with every change of any control (its value, items, enabled or
    // shown state, start values included): what is worked out from the form may be kept
    // while it stays the same.
    static quint64 revision() { return revision_; }

    // Start values, set as the form is made: no view is told, no rule runs. A window takes
    // them from here when it binds its widgets; its layout holds none of them.
    void initEnabled(bool enabled) {
        enabled_ = enabled;
        changedQuietly();
    }
    void initVisible(bool visible) {
        visible_ = visible;
        changedQuietly();
    }

protected:
    // Every change passes here, told or not: start values are set without telling a view.
    void notify(Change change) const;
    static void changedQuietly() { ++revision_; }
    static void run(const std::vector<std::function<void()>>& rules);

private:
    inline static quint64 revision_ = 0;
    QString name_;
    bool enabled_ = true;
    bool visible_ = true;
    std::vector<Observer> observers_;
};

// A text field (or a label whose text the program sets). Its rules run on every change of
// its text.
class TextControl : public Control {
public:
    using Control::Control;

    const QString& text() const { return text_; }
    void setText(const QString& text);
    void clear() { setText(QString()); }
    void onChange(std::function<void()> rule) { rules_.push_back(std::move(rule)); }
    void initText(const QString& text) {
        text_ = text;
        changedQuietly();
    }

private:
    QString text_;
    std::vector<std::function<void()>> rules_;
};

// A check box with the reader's three states: 0 cleared, 1 ticked, 2 greyed. Any other
// state set from code clears the box, as the window's check box does.
class CheckControl : public Control {
public:
    using Control::Control;

    int state() const { return state_; }
    void setState(int state);
    bool isChecked() const { return state_ == 1; }

    void onChange(std::function<void()> rule) { rules_.push_back(std::move(rule)); }
    void initState(int state) {
        state_ = state;
        changedQuietly();
    }

private:
    int state_ = 0;
    std::vector<std::function<void()>> rules_;
};

// An option button of a group: checking one clears the others of its group while it is
// exclusive; the checked button of an exclusive group cannot be cleared by itself.
class OptionControl : public Control {
public:
    using Control::Control;

    bool isChecked() const { return checked_; }
    void setChecked(bool checked);
    bool autoExclusive() const { return exclusive_; }
    void setAutoExclusive(bool exclusive) { exclusive_ = exclusive; }
    // The buttons of the group, this one included.
    void setGroup(std::vector<OptionControl*> group) { group_ = std::move(group); }
    void initChecked(bool checked) {
        checked_ = checked;
        changedQuietly();
    }

private:
    bool checked_ = false;
    bool exclusive_ = true;
    std::vector<OptionControl*> group_;
};

// A button or a menu command: a click runs its rules while it is enabled.
class ButtonControl : public Control {
public:
    using Control::Control;

    void click();
    void onClick(std::function<void()> rule) { rules_.push_back(std::move(rule)); }

private:
    std::vector<std::function<void()>> rules_;
};

// One item of a drop-down list: its text and its number (a keystroke code, a reader address).
struct ListItem {
    QString text;
    int data = 0;
};

// A drop-down list: items with a number each, a selected position (-1 for none) and, for an
// editable list, the text typed into it. Its index rules run when the position changes; its
// text rules when its current text changes. An editable list shows a new selection's text
// before its index rules run, as the window's list does; a list that cannot be edited runs
// its index rules first.
class ListControl : public Control {
public:
    using Control::Control;

    int count() const { return static_cast<int>(items_.size()); }
    QString itemText(int position) const;
    QVariant itemData(int position) const;
    int currentIndex() const { return position_; }
    QVariant currentData() const { return itemData(position_); }
    // The selected item's text; for an editable list the text it shows (typed or selected).
    QString currentText() const;
    // A position the list does not have selects nothing (-1).
    void setCurrentIndex(int position);

    // Replaces the items by a vocabulary (each text names one item), with nothing selected
    // and no rule run; source names the vocabulary for the view (lists filled from one share
    // its rows) and for the rules. A list whose items are added one by one has no source.
    void fill(const QList<ListItem>& items, const void* source);
    const void* source() const { return source_; }
    const QList<ListItem>& items() const { return items_; }
    // As the window's list: the first item added to an empty list is selected (its rules
    // run); emptying a list with a selection selects nothing (its rules run).
    void addItem(const QString& text, int data);
    void clear();

    bool isEditable() const { return editable_; }
    void setEditText(const QString& text);

    void onIndexChanged(std::function<void()> rule) { indexRules_.push_back(std::move(rule)); }
    void onTextChanged(std::function<void()> rule) { textRules_.push_back(std::move(rule)); }
    void initEditable(bool editable) {
        editable_ = editable;
        changedQuietly();
    }

private:
    void select(int position);

    QList<ListItem> items_;
    const void* source_ = nullptr;
    int position_ = -1;
    bool editable_ = false;
    QString editText_;
    // The text the index rules last saw, for a list that cannot be edited.
    QString shownText_;
    std::vector<std::function<void()>> indexRules_;
    std::vector<std::function<void()>> textRules_;
};
