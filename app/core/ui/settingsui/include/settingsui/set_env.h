#pragma once

#include <QString>

#include "core/settings.h"
#include "ui/property_sheet.h"

namespace core {
class CaptureEngine;
}

// The System Settings sheet: General, Summary window and Application, over its own copy of the
// settings record.
class CSetEnv : public ui::PropertySheet {
  public:
    CSetEnv(const QString& caption, const SystemSettings& settings, core::CaptureEngine& engine,
            QWidget* owner = nullptr);
    ~CSetEnv() override;

    // The sheet's copy, for the caller to take back after OK.
    const SystemSettings& GetSettings() const { return settings_; }
    SystemSettings& settings() { return settings_; }
    core::CaptureEngine& engine() const { return engine_; }

  private:
    SystemSettings settings_;
    core::CaptureEngine& engine_;
};
