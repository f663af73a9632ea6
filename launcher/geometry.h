// Where things are on the screen, as data: rectangles of cells, boxes with their shadows, the
// pixel boxes of the mouse, hit areas and hotkey labels, from which frames and mouse areas follow.
// Part of the screen toolkit: callers include launcher/zl_scrn.h.
#pragma once

#include <cstdint>
#include <string_view>

// A rectangle of the screen: columns 1–80 and rows 1–25, bounds inclusive.
struct Rect {
    int left, top, right, bottom;
};
// The smallest rectangle that holds both.
constexpr Rect around(const Rect& a, const Rect& b) {
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// A box: the rectangle of its single-line frame. Its drop shadow lies two columns right of
// every row but the top and on the row below, shifted two columns right.
struct Box {
    int left, top, right, bottom;
    // What the box and its shadow cover.
    constexpr Rect covered() const { return {left, top, right + 2, bottom + 1}; }
    constexpr int width() const { return right - left + 1; }
};

// A pixel box as MouseInBox takes it (bounds inclusive).
struct PixelBox {
    int16_t left, top, right, bottom;
};
// The box over the cells from column left to right on rows top to bottom: 8 pixels a cell, each
// cell by its first pixel, which is where the driver reports a pointer in that cell.
constexpr PixelBox cells(int left, int right, int top, int bottom) {
    return {static_cast<int16_t>(8 * (left - 1)), static_cast<int16_t>(8 * (top - 1)),
            static_cast<int16_t>(8 * (right - 1)), static_cast<int16_t>(8 * (bottom - 1))};
}
constexpr PixelBox cells(int left, int right, int row) {
    return cells(left, right, row, row);
}
// A left-button hit area of a screen and the command it stands for.
struct HitArea {
    PixelBox box;
    int command;
};

// A hotkey label at its place: the text before the bracketed key, the key, the text after
// (CP437). The bracketed key is the label's mouse hit area.
struct Label {
    int col, row;
    std::string_view before, key, after;
    constexpr int keyColumn() const { return col + static_cast<int>(before.size()); }
    // The cells of "[", the key and "]".
    constexpr PixelBox keyArea() const {
        return cells(keyColumn(), keyColumn() + static_cast<int>(key.size()) + 1, row);
    }
    // The column just after the label.
    constexpr int end() const {
        return keyColumn() + static_cast<int>(key.size() + 2 + after.size());
    }
};
constexpr HitArea hit(const Label& label, int command) {
    return {label.keyArea(), command};
}
