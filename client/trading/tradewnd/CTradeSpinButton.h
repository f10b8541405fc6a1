#pragma once

#include <QString>
#include <QWidget>

// The one-line status line of the order forms: the current message on grey, and the
// history of every message, newest first, at most 2000 characters. A small triangle at
// the right shows that a history exists; a left click shows it in a message box.
class CTradeSpinButton : public QWidget
{
public:
    static constexpr int kHistoryLimit = 2000;

    explicit CTradeSpinButton(QWidget* parent = nullptr);

    // Takes the place of `parent`'s child widget named `placeholder` (its geometry and
    // name); the placeholder is deleted. Null when there is no such child.
    static CTradeSpinButton* Create(const QString& placeholder, QWidget* parent);

    // The current text becomes `text`; the history becomes `text`, CR LF and the old
    // history, cut to its first 2000 characters. Returns 1.
    int SetText(const QString& text);
    // Empties the current text, and the history too when asked.
    void Clear(bool history);

    const QString& Text() const { return m_text; }
    const QString& History() const { return m_history; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_text;
    QString m_history;
};
