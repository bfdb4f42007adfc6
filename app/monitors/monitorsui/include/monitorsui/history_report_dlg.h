#pragma once

#include <QDialog>
#include <QWidget>

#include "core/engine/traffic_history.h"

class QScrollBar;

namespace monitorsui {

enum HistoryReportControl : int {
    IDC_REPORT_SCROLL = 1032,
    IDC_REPORT_EXPORT = 1038,
    IDC_REPORT_TABLE = 1110,
};

// The report's table: one row per second from its first second, only the rows in view painted.
class CReportTable : public QWidget {
  public:
    CReportTable(const core::CTrafficHistory& store, QWidget* parent = nullptr);

    void SetFirstSecond(int second);
    int FirstSecond() const { return first_; }
    // The rows that fit; the first rows before the table was painted.
    int Rows() const { return rows_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const core::CTrafficHistory& store_;
    int first_ = 0;
    int rows_;
};

// "Report": the displayed day second by second, with its export.
class CHistoryReportDlg : public QDialog {
  public:
    CHistoryReportDlg(const core::CTrafficHistory& store, QWidget* parent = nullptr);

    void OnVScroll(int code, int thumb);
    void OnExport();
    CReportTable* Table() const { return table_; }
    QScrollBar* ScrollBar() const { return scroll_; }

  private:
    const core::CTrafficHistory& store_;
    CReportTable* table_ = nullptr;
    QScrollBar* scroll_ = nullptr;
};

}  // namespace monitorsui
