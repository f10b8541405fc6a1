#pragma once

#include <QDialog>

#include <functional>
#include <set>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;
class RouteReplaceGrid;
class SymbolListSource;
struct AuditFileIds;

// "OATS report": the master administrator writes the day's order-audit file. The
// identifiers are proposed from the logon firm and the date, the bulletin-board list
// names the symbols that are not reportable, the Route Replace box maps routes, and
// Create checks, reads the list, writes the file and opens it.
class DlgAuditReport : public QDialog
{
public:
    explicit DlgAuditReport(QWidget* parent = nullptr);
    ~DlgAuditReport() override;

    // Create (1240). With a list to read the file is written when the list is in.
    void OnCreate();
    // Whether a list read is under way.
    bool IsReadingList() const { return m_reading; }

    QLineEdit* Edit(const char* id) const;
    QCheckBox* Check(const char* id) const;
    RouteReplaceGrid* Routes() const { return m_routes; }
    SymbolListSource* ListSource() const { return m_source; }
    // The symbols the last Create left out as not reportable (empty without a list).
    const std::set<std::string>& NonReportable() const { return m_nonReportable; }

    // The address of the bulletin-board list on the symbol host; empty without a host.
    static QString ProposedListAddress();

    // Told when Create has ended: the path written, or empty when nothing was.
    std::function<void(const QString& path)> onCreateDone;

private:
    QLineEdit* AddEdit(const char* id);
    QCheckBox* AddCheck(const char* id, const char* text);
    void BrowseUpload();
    void BrowseList();
    void LoadUserSetting();
    void OnListRead(const QStringList& lines, const QString& error);
    void WriteFile();
    uint32_t Options() const;

    RouteReplaceGrid* m_routes;
    SymbolListSource* m_source;
    QPushButton* m_create;
    std::set<std::string> m_nonReportable;
    bool m_reading = false;
};
