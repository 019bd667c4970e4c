-- pandoc filter for the PDF manual (ms output for groff):
-- - a paragraph holding only a PNG picture becomes a centred PDF picture (.PDFPIC; the
--   build converts each PNG to PDF beside the ms file, same relative path) with its
--   alternative text as caption. Decay pictures (plots/) take the text width (5.5 in),
--   other pictures 2.4 in;
-- - every table is kept on one page together with the paragraph that introduces it;
-- - the metadata field `cover` (a PNG beside the manual) makes the first page a cover:
--   the title block, the product's picture large, then a new page.
local textWidth = "5.5i"
local smallWidth = "2.4i"
local coverWidth = "3.6i"

local function pdfOf (src)
  return (src:gsub ("%.png$", ".pdf"))
end

local function raw (text)
  return pandoc.RawBlock ("ms", text)
end

function Para (para)
  if #para.content ~= 1 or para.content[1].t ~= "Image" then
    return nil
  end
  local image = para.content[1]
  local width = image.src:match ("^plots/") and textWidth or smallWidth
  local caption = pandoc.utils.stringify (image.caption)
  return {
    raw (".KS\n.PDFPIC -C " .. pdfOf (image.src) .. " " .. width),
    raw (".ce 1\n\\&\\f[I]" .. caption:gsub ("\\", "\\\\") .. "\\f[R]\n.KE"),
  }
end

function Blocks (blocks)
  local out = pandoc.List ()
  for _, block in ipairs (blocks) do
    if block.t == "Table" then
      local intro = out[#out]
      local keepIntro = intro ~= nil and (intro.t == "Para" or intro.t == "Plain")
      if keepIntro then
        out:remove (#out)
      end
      out:insert (raw (".KS"))
      if keepIntro then
        out:insert (intro)
      end
      out:insert (block)
      out:insert (raw (".KE"))
    else
      out:insert (block)
    end
  end
  return out
end

function Pandoc (doc)
  local cover = doc.meta.cover
  if cover == nil then
    return nil
  end
  local src = pandoc.utils.stringify (cover)
  local page = {
    raw (".sp 0.6i\n.PDFPIC -C " .. pdfOf (src) .. " " .. coverWidth),
    raw (".sp 0.3i\n.ce 1\n\\f[B]Stereo reverb \\(en five algorithms \\(en VST3, LV2 and standalone\\f[R]\n.bp"),
  }
  for i = #page, 1, -1 do
    table.insert (doc.blocks, 1, page[i])
  end
  return doc
end
