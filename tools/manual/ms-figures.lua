-- pandoc filter for the PDF manual (ms output for groff): a paragraph holding only a
-- PNG picture becomes a centred PDF picture (.PDFPIC; the build converts each PNG to
-- PDF beside the ms file, same relative path) with its alternative text as caption.
-- Decay pictures (plots/) take the text width (5.5 in), other pictures 2.4 in.
local textWidth = "5.5i"
local smallWidth = "2.4i"

function Para (para)
  if #para.content ~= 1 or para.content[1].t ~= "Image" then
    return nil
  end
  local image = para.content[1]
  local pdf = image.src:gsub ("%.png$", ".pdf")
  local width = image.src:match ("^plots/") and textWidth or smallWidth
  local caption = pandoc.utils.stringify (image.caption)
  return {
    pandoc.RawBlock ("ms", ".KS\n.PDFPIC -C " .. pdf .. " " .. width),
    pandoc.RawBlock ("ms", ".ce 1\n\\&\\f[I]" .. caption:gsub ("\\", "\\\\") .. "\\f[R]\n.KE"),
  }
end
