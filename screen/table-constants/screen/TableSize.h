#pragma once

// The size of the table: the screen the game paints into, and the console grid that shows it.
// Every part that lays out, shows or checks the table takes its size from here.
namespace table {

inline constexpr int columns = 80;
inline constexpr int rows = 25;
// The table and its message line take rows 0 to 23; the last row is never shown, so a console of
// this many rows shows all there is.
inline constexpr int shownRows = 24;

} // namespace table
