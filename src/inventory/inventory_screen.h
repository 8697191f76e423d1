// What the user sees of the inventory: the inventory window with its sales
// history, the add and edit form, the look-up by ID-code, the stock
// adjustment, the deletion of an item and the inventory panel's commands.
// A Clerk may add and edit items but sees no cost price and cannot change
// stock, reorder levels or prices, adjust stock or delete.
#pragma once

namespace vma {

// Labels of the inventory window, rows 3 to 13 at column 19.
inline constexpr const char* kItemLabels[11] = {
    "ID-Code", "Description", "Supplier   #", "Aisle",        "Section",     "Shelf",
    "Stock Level", "Reorder",  "Cost       $", "Wholesale  $", "Retail     $"};
// Labels of the sales history window, rows 7 to 18, then "Year" at row 20.
inline constexpr const char* kMonthLabels[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Draws the inventory and sales history windows over the saved screen and
// shows a blank item (command letter "I") or the item at the cursor. False
// when the item could not be read; the caller then closes the windows.
bool ShowItemWindow();
// The item buffer's values in the windows; the cost only for the Manager.
void ShowItemFields();
// Restores the screen saved under the windows, and the key bar.
void CloseItemWindows();

// The add ("I") and edit ("E") form.
void EditItem();
// Key I of the inventory panel: the disk check with the disk-full test, a
// new list page when the list is at its capacity, then the add form.
void AddItem();
// Finds an item by its ID-code and makes it the current one. Esc leaves
// the exit code at Esc; so does a refused "Try Again".
void LookUpId();
// Manager only: sets the stock level of the item looked up (or, after a
// blank code, of the item at the cursor).
void AdjustStock();
// Manager only: deletes the item at the cursor when its stock is zero.
void DeleteItem();

// Runs the inventory panel command of the last key read (I, E, D, A, Q,
// Alt-S) when it is available now. False when it is not one of them or not
// available (no items, or E and D on the special-order line): the caller
// then treats the key as it treats any other.
bool InventoryPanelCommand();

}  // namespace vma
