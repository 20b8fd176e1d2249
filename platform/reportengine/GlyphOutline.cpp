/*
 * Converts a glyph's shape into PDF path operators. glyphOutline has HarfBuzz walk the outline and
 * call the functions registered in drawing(), each of which appends its coordinates and operator
 * to one Path. The coordinates keep the font's scale, so the caller has to size the result.
 */
#include "platform/reportengine/GlyphOutline.h"

#include "platform/reportengine/FontFaces.h"
#include "platform/reportengine/PdfObjects.h"

#include <hb.h>

namespace platform::report {

namespace {

struct Path {
    QByteArray out;
    void point(float x, float y) {
        pdfNumber(out, x);
        pdfNumber(out, y);
    }
};

// The data pointer is the Path that glyphOutline passes to HarfBuzz, handed back in every
// callback.
Path& path(void* data) {
    return *static_cast<Path*>(data);
}

void moveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    path(data).point(x, y);
    path(data).out += "m ";
}

void lineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
    path(data).point(x, y);
    path(data).out += "l ";
}

// PDF has no quadratic curves: the same curve as a cubic one.
void quadraticTo(hb_draw_funcs_t*, void* data, hb_draw_state_t* st, float cx, float cy, float x,
                 float y, void*) {
    Path& p = path(data);
    // Each cubic control point lies two thirds of the way from an end point to the quadratic one.
    // On one axis, a start of 0, control 3 and end 6 give the controls 2 and 4.
    p.point(st->current_x + 2.f / 3 * (cx - st->current_x),
            st->current_y + 2.f / 3 * (cy - st->current_y));
    p.point(x + 2.f / 3 * (cx - x), y + 2.f / 3 * (cy - y));
    p.point(x, y);
    p.out += "c ";
}

void cubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x,
             float c2y, float x, float y, void*) {
    Path& p = path(data);
    p.point(c1x, c1y);
    p.point(c2x, c2y);
    p.point(x, y);
    p.out += "c ";
}

void close(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
    path(data).out += "h ";
}

hb_draw_funcs_t* drawing() {
    // Built once, on first use, and kept; the callbacks hold no state, so all calls can share it.
    static hb_draw_funcs_t* funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, moveTo, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, lineTo, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, quadraticTo, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, cubicTo, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, close, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

} // namespace

QByteArray glyphOutline(const FontFace& face, unsigned glyph) {
    Path p;
    hb_font_get_glyph_shape(face.font, glyph, drawing(), &p);
    // A glyph without contours, such as a space, gives an empty result rather than a fill with no
    // path.
    return p.out.isEmpty() ? QByteArray() : p.out + "f\n";
}

} // namespace platform::report
