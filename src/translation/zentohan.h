// zentohan: the width table of the runtime's Japanese services.
#pragma once

// Half-width form of a full-width code (a single byte value), or c unchanged.
unsigned short zentohan(unsigned short c);
