#pragma once

#include <cstdint>

#include "eventui/frame_builders.h"
#include "tw/export.h"
#include "ui/property_sheet.h"

// The packet generator: a wizard without a caption of its own over the nine pages, holding the
// parameter record that the pages fill.
class TW_API CSpackSheet : public ui::PropertySheet {
  public:
    // `sourceMac`: the adapter's address, the source MAC the pages start with.
    explicit CSpackSheet(const uint8_t sourceMac[6], QWidget* owner = nullptr);
    ~CSpackSheet() override;

    SendPacketParams& params() { return params_; }
    const SendPacketParams& params() const { return params_; }
    const uint8_t* sourceMac() const { return sourceMac_; }

  private:
    SendPacketParams params_;
    uint8_t sourceMac_[6];
};
