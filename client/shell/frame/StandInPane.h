#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

// The base of the stand-in panes: a plain widget that names the pane it stands for,
// shows the last symbol it was given and keeps every call made on it, in order.
class StandInPane : public QWidget
{
public:
    StandInPane(const QString& paneName, QWidget* parent);

    const QStringList& Calls() const { return m_calls; }
    QString PaneName() const { return m_name; }
    QString LastSymbol() const { return m_symbol; }

protected:
    // Records `call` (the operation and its arguments as text).
    void Record(const QString& call);
    // Records the call and shows `symbol` under the pane's name.
    void RecordSymbol(const QString& call, const QString& symbol);

    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    QString m_symbol;
    QStringList m_calls;
};
