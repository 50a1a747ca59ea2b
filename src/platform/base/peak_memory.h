// The most memory the process has held at once, in megabytes.
#pragma once

double PeakMegabytes();
