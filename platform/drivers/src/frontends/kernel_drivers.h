#pragma once

namespace drivers {

// Makes the three drivers known to the platform: Snare95 as a loadable virtual device driver,
// SnareNT and snare2000 as kernel drivers that their services start.
void RegisterDrivers();
// Stops the running drivers and removes their devices.
void StopDrivers();

}  // namespace drivers
