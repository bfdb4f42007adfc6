#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/file_message.h"
#include "core/settings/app_ports.h"

// The rules of the Application page: its own copy of the table, the rows of the list, adding
// and taking out ranges.
namespace core {

enum AppColumn : int {
    APP_COLUMN_NAME = 0,
    APP_COLUMN_PORT = 1,
    APP_COLUMN_TCP = 2,
    APP_COLUMN_UDP = 3,
};

// One row of the list and the table entry it shows.
struct AppPortRow {
    size_t entry = 0;
    std::string name;  // bytes of the code page
    std::string ports;
    std::string tcp;  // "*" or empty
    std::string udp;
};

// What the edits and check boxes hold.
struct AppPortInput {
    std::string name;
    std::string firstPort;
    std::string lastPort;
    bool tcp = true;
    bool udp = true;
};

class AppPortList {
  public:
    explicit AppPortList(const AppPortTable& table);

    const AppPortTable& table() const { return table_; }
    // The rows in the order of the current column.
    const std::vector<AppPortRow>& rows() const { return rows_; }
    AppColumn sortColumn() const { return column_; }
    void SortBy(AppColumn column);

    // A free slot takes the range; nothing changes when a warning is given or none is free.
    struct AddResult {
        FileMessage warning;
        bool added = false;
    };
    AddResult Add(const AppPortInput& input);
    // Frees the row's entry; its values come back for editing.
    AppPortInput TakeOut(size_t row);
    void UseDefaults();

    // Add needs a free slot inside the walk; take out a row.
    bool CanAdd() const;
    bool CanTakeOut() const { return !rows_.empty(); }

  private:
    void Fill();

    AppPortTable table_;
    std::vector<AppPortRow> rows_;
    AppColumn column_ = APP_COLUMN_PORT;
};

}  // namespace core
