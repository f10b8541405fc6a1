#pragma once

#include "records/backoffice/DummyAccountMap.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class RouteReplaceGrid;

// "Upload File": the master administrator writes the day's file for the clearing firm
// from the tickets and trades the client holds. The firm chooses the layout and
// proposes the file name; the check boxes set the options; the day's totals are shown;
// the Route Replace box maps routes; Setting opens the dummy-account file; Create
// checks, writes the file and opens it.
class DlgUploadFile : public QDialog
{
public:
    explicit DlgUploadFile(QWidget* parent = nullptr);
    ~DlgUploadFile() override;

    // The firms of the combo, in its order.
    static const QStringList& Firms();

    // Create (1240). True when a file was written.
    bool OnCreate();
    // Setting (1384): opens the dummy-account file.
    void OnSetting();
    // The selection of the firm combo changed: proposes the firm's file name.
    void OnFirmChange(const QString& firm);

    // The totals of the tickets with shares: count, shares, value, commission.
    void ShowTotals();
    // Empties the dummy-account map and reads the file again; one message names the
    // lines it skipped.
    void LoadDummyAccounts();
    // The upload option word of the check boxes.
    uint32_t Options() const;

    QComboBox* Firm() const { return m_firm; }
    QLineEdit* FileName() const { return m_file; }
    QCheckBox* Check(const char* id) const;
    QLabel* Total(const char* id) const;
    RouteReplaceGrid* Routes() const { return m_routes; }
    const DummyAccountMap& DummyAccounts() const { return m_dummies; }

    // The proposed names of today: "Upload%04d%02d%02d.txt", or for the comma layout's
    // firm "%s-%02d%02d%02d.csv" of the logon firm name.
    static QString DatedName();
    static QString CommaName();

private:
    void OnBrowse();
    int Dispatch(const QString& firm, const std::string& path);
    QCheckBox* AddCheck(const char* id, const char* text);
    QLabel* AddTotal(const char* id);

    QComboBox* m_firm;
    QLineEdit* m_file;
    RouteReplaceGrid* m_routes;
    DummyAccountMap m_dummies;
};
