#pragma once
// The video window's resize zones, in twips from its top-left corner, tested in this order:
// the corner (x > W - 200 and y > H - 200), the right edge (x > W - 150), the bottom edge
// (y > H - 150), else the window moves. The tests are strict: x = W - 150 is not on the edge.
namespace kvn::player {

enum HitCode : int { HTCAPTION = 2, HTRIGHT = 11, HTBOTTOM = 15, HTBOTTOMRIGHT = 17 };

HitCode resizeZoneAt(double x, double y, double width, double height);

}  // namespace kvn::player
