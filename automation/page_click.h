// The page click of the fixed routes, that gives the site's form the focus before they type into it.
#pragma once

namespace automation {

// Client point (537, 44) of the page window; as a mouse message's position, 2884121.
inline constexpr int kPageClickX = 537;
inline constexpr int kPageClickY = 44;

}  // namespace automation
