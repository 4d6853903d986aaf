// What the window tells assistive technology (a screen reader on the desktop's accessibility
// bus). Every control a person can reach is named by its caption or by the label beside it (a
// label's buddy, set in the .ui); what nobody is meant to see is not offered at all.
#pragma once

#include <QString>

#include <functional>

class QComboBox;
class QObject;
class QTabWidget;
class QWidget;

// Runs work once assistive technology is on: at once when it is, otherwise when it first
// switches on (QAccessible's activation), as long as context lives. What only a screen reader
// uses waits for one; a window starts without paying for it.
void whenAssistiveTechnologyIsOn(QObject* context, std::function<void()> work);

// Installs, once and before the first window is built, the accessible interface that leaves
// the kept-back widgets out of their container's children.
void useProgramAccessibility();

// Keeps widget back from assistive technology: the holder fields, the labels parked under the
// toolbar, the hidden Quorvex control. It stays a widget like any other.
void keepFromAssistiveTechnology(QWidget* widget);
bool isKeptFromAssistiveTechnology(const QWidget* widget);

// Names a list that shares its caption with others (the second and third keystroke of a row).
// The toolkit names a list after the item it shows and takes its name from a linked label
// only, so the name goes into a hidden label beside the list, named after it ("Combo4Name"),
// and kept back itself.
void nameList(QComboBox* list, const QString& name);

// The tab widget's tab list is named after the tab in front; it tells assistive technology
// each time another tab comes to the front, so that a screen reader does not keep the first.
void announceCurrentTab(QTabWidget* tabs);
