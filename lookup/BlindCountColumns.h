#pragma once

class QTableView;

namespace countwell::lookup {

// In a blind count the host wants the computer count hidden, and the product search lists
// it too: its "OnHand" column is hidden then and its values withheld, and shown again
// otherwise.
void hideComputerCountInBlindCount(QTableView& grid);

} // namespace countwell::lookup
