#pragma once

// The maker's web address: the About box and the Card Formats and About tabs show it.
inline constexpr char kMakerWebAddress[] = "www.velconreaders.com";
