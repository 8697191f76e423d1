// Text pages drawn into a PDF: cairo's PDF surface, pango's shaping, each
// glyph moved into its cell.
#include "devices/pdf_pages.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace vma::platform {

namespace {

constexpr const char* kFont = "DejaVu Sans Mono, Liberation Mono, Noto Sans Mono, monospace";
constexpr const char* kCreator = "Velmor Accounting";
// Ligatures would put two characters into one cell.
constexpr const char* kNoLigatures = "liga=0, clig=0, dlig=0, calt=0";
constexpr int kTabWidth = 8;
// Of a line's height, above the baseline; the rest holds the descenders.
constexpr double kAscent = 0.78;

// Tabs to the blanks up to the next stop, counted in characters.
std::string ExpandTabs(const std::string& line) {
  if (line.find('\t') == std::string::npos) return line;
  std::string out;
  int column = 0;
  for (unsigned char c : line) {
    if (c == '\t') {
      const int next = (column / kTabWidth + 1) * kTabWidth;
      out.append(size_t(next - column), ' ');
      column = next;
      continue;
    }
    out.push_back(char(c));
    // A UTF-8 continuation byte is no new character.
    if ((c & 0xC0) != 0x80) ++column;
  }
  return out;
}

cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  const auto* sink = static_cast<const PdfPages::Sink*>(closure);
  return *sink && (*sink)(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

struct PdfPages::Drawing {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  PangoContext* context = nullptr;
  PangoLayout* layout = nullptr;
  double width = 0, height = 0;  // the sheet, turned where the layout says
  double top = 0;
  // The glyphs' vertical scale: the type is as high as a line, however
  // wide its pitch makes it, as a printer's compressed print is narrower
  // but no lower. A reader counts the blank lines by that height.
  double stretch = 1;

  ~Drawing() {
    if (layout) g_object_unref(layout);
    if (context) g_object_unref(context);
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
};

namespace {

// The layout's font at `size` points, without ligatures.
void SetFont(PangoLayout* layout, double size) {
  PangoFontDescription* font = pango_font_description_from_string(kFont);
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_font_features_new(kNoLigatures));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
}

// How wide one character of the font is at one point.
double AdvancePerPoint(PangoLayout* layout) {
  constexpr double kSize = 100;
  constexpr int kCount = 10;
  SetFont(layout, kSize);
  pango_layout_set_text(layout, std::string(kCount, '0').c_str(), -1);
  int width = 0, height = 0;
  pango_layout_get_size(layout, &width, &height);
  const double advance = double(width) / PANGO_SCALE / kCount / kSize;
  return advance > 0 ? advance : 0.6;
}

// Every glyph that starts a character is put in the middle of a cell of
// its own; marks that join it take no room.
void IntoCells(PangoLayoutLine* line, int cell) {
  for (GSList* run = line->runs; run != nullptr; run = run->next) {
    PangoGlyphString* glyphs = static_cast<PangoGlyphItem*>(run->data)->glyphs;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
      PangoGlyphInfo& glyph = glyphs->glyphs[i];
      const int width = glyph.attr.is_cluster_start ? cell : 0;
      glyph.geometry.x_offset += (width - glyph.geometry.width) / 2;
      glyph.geometry.width = width;
    }
  }
}

}  // namespace

PdfFonts::PdfFonts() : map_(pango_cairo_font_map_new()) {}

PdfFonts::~PdfFonts() { g_object_unref(map_); }

PdfPages::PdfPages(const PdfFonts& fonts, const PageArea& page, const TextLayout& layout, int columns,
                   const PdfInfo& info, Sink sink)
    : page_(page),
      layout_(layout),
      columns_(columns),
      sink_(std::move(sink)),
      drawing_(std::make_unique<Drawing>()) {
  Drawing& d = *drawing_;
  d.width = layout.landscape ? page.length : page.width;
  d.height = layout.landscape ? page.width : page.length;
  d.top = layout.landscape ? page.left : page.top;
  d.surface = cairo_pdf_surface_create_for_stream(WriteToSink, &sink_, d.width, d.height);
  cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
  cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_AUTHOR, info.author.c_str());
  cairo_pdf_surface_set_metadata(d.surface, CAIRO_PDF_METADATA_CREATOR, kCreator);
  d.cr = cairo_create(d.surface);
  d.context = pango_font_map_create_context(fonts.map());
  // Glyphs go where the cells say, not to whole points.
  pango_context_set_round_glyph_positions(d.context, FALSE);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(d.context, options);
  cairo_font_options_destroy(options);
  d.layout = pango_layout_new(d.context);
  const double size = CellWidth() / AdvancePerPoint(d.layout);
  d.stretch = LineHeight() / size;
  SetFont(d.layout, size);
  Failed();
}

PdfPages::~PdfPages() {
  // A file given up writes nothing more.
  sink_ = nullptr;
}

double PdfPages::LeftEdge() const {
  const double margin = layout_.landscape ? page_.top : page_.left;
  const double room = (layout_.landscape ? page_.length - page_.top - page_.bottom
                                         : page_.width - page_.left - page_.right) -
                      columns_ * CellWidth();
  return std::round((margin + std::max(0.0, room / 2)) / CellWidth()) * CellWidth();
}

bool PdfPages::Failed() {
  if (failed_) return true;
  cairo_status_t status = cairo_status(drawing_->cr);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(drawing_->surface);
  if (status == CAIRO_STATUS_SUCCESS) return false;
  failed_ = true;
  // A write the sink refused: the sink knows why.
  if (status != CAIRO_STATUS_WRITE_ERROR) problem_ = cairo_status_to_string(status);
  return true;
}

bool PdfPages::AddPage(const std::vector<std::string>& lines) {
  if (finished_ || Failed()) return false;
  Drawing& d = *drawing_;
  const int cell = int(std::lround(CellWidth() * PANGO_SCALE));
  cairo_set_source_rgb(d.cr, 0, 0, 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    pango_layout_set_text(d.layout, ExpandTabs(lines[i]).c_str(), -1);
    PangoLayoutLine* line = pango_layout_get_line(d.layout, 0);
    if (line == nullptr) continue;
    IntoCells(line, cell);
    cairo_save(d.cr);
    cairo_translate(d.cr, LeftEdge(), d.top + (double(i) + kAscent) * LineHeight());
    cairo_scale(d.cr, 1, d.stretch);
    cairo_move_to(d.cr, 0, 0);
    pango_cairo_show_layout_line(d.cr, line);
    cairo_restore(d.cr);
  }
  cairo_show_page(d.cr);
  return !Failed();
}

bool PdfPages::Finish() {
  if (finished_) return !failed_;
  finished_ = true;
  if (Failed()) return false;
  cairo_surface_finish(drawing_->surface);
  return !Failed();
}

}  // namespace vma::platform
