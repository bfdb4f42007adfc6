#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class QPrinter;
class QTableView;

namespace decoderui {

class CQuendleView;

// The list's selected rows, in list order.
std::vector<uint32_t> SelectedRows(const QTableView& table);

// Marks, the window filter, search, the text exports and printing, on the list view.
void RegisterToolCommands(CQuendleView& view);

// The printer the decoder windows share, set up by Print Setup.
QPrinter& DecoderPrinter();

// Whether a printer is installed; empty asks the print system.
using PrinterQuery = std::function<bool()>;
void SetPrinterQuery(PrinterQuery query);

}  // namespace decoderui
