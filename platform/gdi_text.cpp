// TextOutA: code page 1250 text rendered with the DC's font and colour, each rendered line
// kept for the frames that draw it again.
#include "platform/cp1250.h"
#include "platform/font_face.h"
#include "platform/gdi.h"
#include "platform/text_line.h"

#include <list>
#include <map>
#include <tuple>

namespace {

// Enough for every line of several frames; the statistics change a few lines per frame.
constexpr size_t MAX_CACHED_LINES = 256;

using LineKey = std::tuple<const FontFace*, std::string, COLORREF, bool>;

// Rendered lines, the most recently drawn first.
class LineCache {
  public:
    // A hit moves its node to the front by splicing, which copies nothing and keeps the iterators
    // in index_ valid; a miss returns null.
    const GdiBitmap* find(const LineKey& key) {
        auto found = index_.find(key);
        if (found == index_.end())
            return nullptr;
        lines_.splice(lines_.begin(), lines_, found->second);
        return found->second->second.get();
    }

    // Call this only after find missed on key: a second node under the same key would share one
    // index entry, and evicting the older node would drop the newer one's entry. The returned line
    // stays valid until it is evicted.
    const GdiBitmap* add(const LineKey& key, std::unique_ptr<GdiBitmap> line) {
        // Numbers start at 1 and are not reused, so a new line can't be taken for an evicted one.
        line->cacheKey = ++lastCacheKey_;
        lines_.emplace_front(key, std::move(line));
        index_[key] = lines_.begin();
        // At 257 lines the last one goes; its key is read from the node, so the index entry has to
        // be erased first.
        if (lines_.size() > MAX_CACHED_LINES) {
            index_.erase(lines_.back().first);
            lines_.pop_back();
        }
        return lines_.front().second.get();
    }

  private:
    using Lines = std::list<std::pair<LineKey, std::unique_ptr<GdiBitmap>>>;
    Lines lines_;
    std::map<LineKey, Lines::iterator> index_;
    uint64_t lastCacheKey_ = 0;
};

LineCache& lineCache() {
    static LineCache cache;
    return cache;
}

} // namespace

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    GdiDeviceContext* context = contextOf(dc);
    if (!context || length < 0 || (!text && length > 0))
        return FALSE;
    std::string utf8 = utf8FromCp1250(text, length);
    if (utf8.empty())
        return TRUE;
    const FontFace* face = fontFaceOf(context->font);
    if (!face)
        face = defaultFontFace();
    if (!face)
        return FALSE;
    double scale = context->pixelScale();
    const FontFace* scaled = scale != 1 ? scaledFontFace(*face, scale) : nullptr;
    if (scaled)
        face = scaled;
    // The face pointer stands for font and size, so text in a scaled face has entries of its own;
    // the mask drops the top byte, which is not part of the colour.
    LineKey key{face, utf8, context->textColor & 0xFFFFFFu, context->backgroundMode == OPAQUE};
    const GdiBitmap* line = lineCache().find(key);
    if (!line) {
        std::unique_ptr<GdiBitmap> rendered =
            renderTextLine(*face, utf8, context->textColor, context->backgroundMode == OPAQUE);
        if (!rendered)
            return FALSE;
        line = lineCache().add(key, std::move(rendered));
    }
    if (scaled)
        context->drawScaledImage(x, y, *line);
    else
        context->drawImage(x, y, *line);
    return TRUE;
}
