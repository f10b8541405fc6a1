#pragma once

#include "tests/ui/GridTextCuts.h"
#include "ui/controls/MultiLineEdit.h"
#include "ui/grid/CGridCtrl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <vector>

// The controls of a window that a user cannot read whole at the window's size: a label,
// button, check box, combo, line edit's value, group box title or tab title whose text
// is wider (in the control's own font, measured as the control measures it) than the
// room the control gives it, a label whose lines are taller than the label, a grid cell
// or a list column (its title or a value) painted cut, two shown sibling controls on
// top of each other, or a control partly outside the part of the window that shows. One line per fault, naming the
// control by its object name and text and the pixels it needs against those it has.
namespace controlcuts {

// How a control is named in a fault line: object name (or class) and text.
inline QString Name(const QWidget& control, const QString& text = {})
{
    QString name = control.objectName().isEmpty() ? QString::fromLatin1(control.metaObject()->className())
                                                  : control.objectName();
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text);
    return name;
}

// The parts of composite controls (a combo's line edit, a spin box's, a grid's scroll
// bars, a tab bar's arrows) and the window system's own widgets are not controls of
// their own.
inline bool IsPart(const QWidget& w)
{
    if (w.objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget* p = w.parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractItemView*>(p) ||
            dynamic_cast<const CGridCtrl*>(p))
            return true;
        if (p->isWindow())
            break;
    }
    return qobject_cast<const QScrollBar*>(&w) != nullptr;
}

// The controls whose place the checks look at: text-bearing controls, boxes and lists.
inline bool IsControl(const QWidget& w)
{
    return qobject_cast<const QLabel*>(&w) || qobject_cast<const QAbstractButton*>(&w) ||
           qobject_cast<const QComboBox*>(&w) || qobject_cast<const QLineEdit*>(&w) ||
           qobject_cast<const QAbstractSpinBox*>(&w) || qobject_cast<const QTextEdit*>(&w) ||
           qobject_cast<const QPlainTextEdit*>(&w) || qobject_cast<const QAbstractItemView*>(&w) ||
           qobject_cast<const QGroupBox*>(&w) || qobject_cast<const QTabWidget*>(&w) ||
           dynamic_cast<const CGridCtrl*>(&w) != nullptr;
}

inline int TextWidth(const QFont& font, const QString& text, bool mnemonic)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.size(mnemonic ? int(Qt::TextShowMnemonic) : 0, line).width());
    return widest;
}

// "name: needs N px, has M px" when the text does not fit.
inline void Fit(QStringList& faults, const QString& what, int needed, int given)
{
    if (needed > given)
        faults << QStringLiteral("%1: needs %2 px, has %3 px").arg(what).arg(needed).arg(given);
}

inline void CheckLabel(QStringList& faults, const QLabel& label)
{
    const QString text = label.text();
    if (text.isEmpty() || Qt::mightBeRichText(text))
        return;
    if (label.wordWrap()) {
        // Wrapped: the lines it breaks into at its width, against its height.
        Fit(faults, QStringLiteral("label ") + Name(label, text) + QStringLiteral(" (height)"),
            label.heightForWidth(label.width()), label.height());
        return;
    }
    int indent = label.indent();
    if (indent < 0 && label.frameWidth() > 0)
        indent = QFontMetrics(label.font()).horizontalAdvance(u'x') / 2;
    const int given = label.contentsRect().width() - 2 * label.margin() - std::max(indent, 0);
    // Measured as the label lays its text out (its glyphs' extent, a pixel or two less
    // than the advance of a bold text's last letter).
    const int flags = Qt::AlignLeft | Qt::TextExpandTabs | (label.buddy() ? Qt::TextShowMnemonic : 0);
    const QRect needed = QFontMetrics(label.font()).boundingRect(QRect(0, 0, 4000, 4000), flags, text);
    Fit(faults, QStringLiteral("label ") + Name(label, text), needed.width(), given);
    Fit(faults, QStringLiteral("label ") + Name(label, text) + QStringLiteral(" (height)"), needed.height(),
        label.contentsRect().height() - 2 * label.margin());
}

// The value a line edit shows, in the room its frame and margins leave it.
inline void CheckLineEdit(QStringList& faults, const QLineEdit& edit)
{
    const QString text = edit.displayText();
    if (text.isEmpty())
        return;
    // A path box (ui/controls/PathText.h) shows its path from the start and the whole of
    // it in its tooltip: how much of it fits depends on where the program lives, not on
    // the box.
    if (edit.echoMode() == QLineEdit::Normal && edit.toolTip() == text)
        return;
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QMargins margins = edit.textMargins();
    // The edit keeps 2 px on each side of its text.
    const int given = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).width() - margins.left() -
                      margins.right() - 4;
    Fit(faults, QStringLiteral("line edit ") + Name(edit, text), QFontMetrics(edit.font()).horizontalAdvance(text), given);
}

// A group box's title in the room the box's frame gives it.
inline void CheckGroupBox(QStringList& faults, const QGroupBox& box)
{
    if (box.title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box.isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect title = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // The title keeps the room to its left on its right too.
    Fit(faults, QStringLiteral("group box ") + Name(box, box.title()), title.right() + 1 + title.left(), box.width());
}

// Every tab's title whole, and every tab on the bar (none behind its scroll arrows).
inline void CheckTabBar(QStringList& faults, const QTabBar& bar)
{
    int needed = 0;
    for (int i = 0; i < bar.count(); ++i) {
        if (!bar.isTabVisible(i))
            continue;
        // The title and the room the style keeps around it, as the bar sizes a tab.
        const int hint = TextWidth(bar.font(), bar.tabText(i), true) +
                         bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar) +
                         (bar.tabIcon(i).isNull() ? 0 : bar.iconSize().width() + 4);
        needed += hint;
        Fit(faults, QStringLiteral("tab ") + Name(bar, bar.tabText(i)), hint, bar.tabRect(i).width());
    }
    Fit(faults, QStringLiteral("tabs of ") + Name(bar), needed, bar.width());
}

// Every shown column of a list or tree (its title and the rows that show) as wide as its
// widest text needs.
inline void CheckItemView(QStringList& faults, const QTreeView& view)
{
    const QHeaderView& header = *view.header();
    if (header.isHidden() || !view.model())
        return;
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section))
            continue;
        const int given = header.sectionSize(section);
        const QString title = view.model()->headerData(section, Qt::Horizontal).toString();
        Fit(faults, QStringLiteral("list ") + Name(view) + QStringLiteral(" column \"%1\"").arg(title),
            std::max(header.sectionSizeHint(section), static_cast<const QAbstractItemView&>(view).sizeHintForColumn(section)), given);
    }
}

inline void CheckButton(QStringList& faults, const QAbstractButton& button)
{
    const QString text = button.text();
    if (text.isEmpty())
        return;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = text;
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    const char* kind = "button";
    if (qobject_cast<const QCheckBox*>(&button)) {
        contents = QStyle::SE_CheckBoxContents;
        kind = "check box";
    } else if (qobject_cast<const QRadioButton*>(&button)) {
        contents = QStyle::SE_RadioButtonContents;
        kind = "radio button";
    } else if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
        if (!button.icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
    } else if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        if (push->autoDefault() || push->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
    }
    int given = button.style()->subElementRect(contents, &option, &button).width();
    if (!button.icon().isNull())
        given -= button.iconSize().width() + 4;
    Fit(faults, QString::fromLatin1(kind) + u' ' + Name(button, text), TextWidth(button.font(), text, true), given);
}

// Every entry a combo can show, in the room its edit field gives the text.
inline void CheckCombo(QStringList& faults, const QComboBox& combo)
{
    // A file dialog's "Look in" list holds whole folder paths, as long as the place the
    // program lives in makes them; Qt's dialog draws them and shows their start.
    if (combo.objectName() == QLatin1String("lookInCombo") && qobject_cast<const QFileDialog*>(combo.window()))
        return;
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    option.currentText = combo.currentText();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    // A list draws its text 1 px in from each side of the field, an edit 2 px.
    const int given = field.width() - (combo.isEditable() ? 4 : 2);
    QStringList texts{combo.currentText()};
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    QString widest;
    int widestWidth = 0;
    for (const QString& text : texts) {
        const int width = TextWidth(combo.font(), text, false);
        if (width > widestWidth) {
            widestWidth = width;
            widest = text;
        }
    }
    Fit(faults, QStringLiteral("combo ") + Name(combo, widest), widestWidth, given);
}

inline void CheckGrid(QStringList& faults, const CGridCtrl& grid)
{
    for (const QString& cut : CutCells(grid))
        faults << QStringLiteral("grid %1 cell %2").arg(Name(grid), cut);
}

// Whether two shown siblings may share room: a group box or tab widget drawn around the
// controls beside it, as dialog templates place them.
inline bool Encloses(const QWidget& outer, const QWidget& inner)
{
    return (qobject_cast<const QGroupBox*>(&outer) || qobject_cast<const QTabWidget*>(&outer)) &&
           outer.geometry().contains(inner.geometry());
}

// The faults of `window`'s shown controls; `visible` is the part of the window that
// shows, in its own coordinates (all of it for a dialog, the part inside the MDI area
// for a screen). A window partly outside is one fault; a control cut by the container
// it lies in is one each, and a control in a container of no size (a folded pane) is
// not shown.
inline QStringList Faults(const QWidget& window, const QRect& visible)
{
    QStringList faults;
    if (visible != window.rect())
        faults << QStringLiteral("the window shows %1 x %2 px of its %3 x %4 px")
                      .arg(visible.width())
                      .arg(visible.height())
                      .arg(window.width())
                      .arg(window.height());
    std::vector<const QWidget*> controls;
    for (const QWidget* w : window.findChildren<const QWidget*>()) {
        // A tab bar of its own (one in a tab widget is checked with it).
        if (const auto* bar = qobject_cast<const QTabBar*>(w); bar && bar->isVisibleTo(&window) &&
                                                                 w->window() == window.window() &&
                                                                 !qobject_cast<const QTabWidget*>(w->parentWidget()))
            CheckTabBar(faults, *bar);
        if (!w->isVisibleTo(&window) || IsPart(*w) || !IsControl(*w) || w->width() <= 0 || w->height() <= 0)
            continue;
        // A control inside another window (a detached twin, a pop-up) is that window's.
        if (w->window() != window.window())
            continue;
        const QRect placed(w->mapTo(&window, QPoint(0, 0)), w->size());
        QRect shown = placed & window.rect();
        for (const QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget())
            shown &= QRect(p->mapTo(&window, QPoint(0, 0)), p->size());
        if (shown.isEmpty())
            continue;
        controls.push_back(w);
        if (shown != placed)
            faults << QStringLiteral("%1 cut by its container: shows %2 x %3 px of %4 x %5 px")
                          .arg(Name(*w))
                          .arg(shown.width())
                          .arg(shown.height())
                          .arg(placed.width())
                          .arg(placed.height());
        if (const auto* label = qobject_cast<const QLabel*>(w))
            CheckLabel(faults, *label);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            CheckButton(faults, *button);
        else if (const auto* combo = qobject_cast<const QComboBox*>(w))
            CheckCombo(faults, *combo);
        else if (const auto* grid = dynamic_cast<const CGridCtrl*>(w))
            CheckGrid(faults, *grid);
        else if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            CheckLineEdit(faults, *edit);
        else if (const auto* box = qobject_cast<const QGroupBox*>(w))
            CheckGroupBox(faults, *box);
        else if (const auto* tree = qobject_cast<const QTreeView*>(w))
            CheckItemView(faults, *tree);
        if (const auto* tabs = qobject_cast<const QTabWidget*>(w))
            CheckTabBar(faults, *tabs->tabBar());
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const QWidget& a = *controls[i];
            const QWidget& b = *controls[j];
            if (a.parentWidget() != b.parentWidget() || Encloses(a, b) || Encloses(b, a))
                continue;
            const QRect overlap = a.geometry() & b.geometry();
            if (!overlap.isEmpty())
                faults << QStringLiteral("%1 and %2 overlap by %3 x %4 px")
                              .arg(Name(a), Name(b))
                              .arg(overlap.width())
                              .arg(overlap.height());
        }
    }
    return faults;
}

} // namespace controlcuts
