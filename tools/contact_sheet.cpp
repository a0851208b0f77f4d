/*
 * Computes one grid from the number of cells and the size of the first, then copies each cell into
 * its slot and centres its label beneath. An empty list gives an empty image.
 */
#include "tools/contact_sheet.h"

#include <algorithm>

namespace fx::tools {

Image composeContactSheet(const std::vector<Image>& cells, const std::vector<std::string>& labels,
                          const LabelFont& font, int columns) {
  if (cells.empty()) return Image();
  columns = std::max(1, std::min(columns, static_cast<int>(cells.size())));
  // Division rounding up: 5 cells in 3 columns give (5 + 2) / 3 = 2 rows. The clamp above keeps
  // the divisor at least 1.
  const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
  const int cellWidth = cells.front().width;
  const int cellHeight = cells.front().height;
  const int padding = 10;
  const int labelHeight = font.lineHeight() + 8;
  Image sheet(padding + columns * (cellWidth + padding), padding + rows * (cellHeight + labelHeight + padding));
  fillRect(sheet, 0, 0, sheet.width, sheet.height, 20, 20, 24);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int column = static_cast<int>(i) % columns;
    const int row = static_cast<int>(i) / columns;
    const int x = padding + column * (cellWidth + padding);
    const int y = padding + row * (cellHeight + labelHeight + padding);
    blit(cells[i], sheet, x, y);
    // Cells beyond the end of labels get an empty label.
    const std::string& label = i < labels.size() ? labels[i] : std::string();
    const int textWidth = font.measure(label);
    // A label wider than its cell starts at the cell's left edge and runs over to the right.
    font.draw(sheet, label, x + std::max(0, (cellWidth - textWidth) / 2), y + cellHeight + 4 + font.ascent(), 230,
              230, 235);
  }
  return sheet;
}

}  // namespace fx::tools
