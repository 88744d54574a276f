#include "writer/jobs/avifile_bitmaps.h"

#include <cstring>
#include <new>

#include "platform/avifile/bitmap_header.h"

namespace kvn::writer {

QImage load_logo_bitmap(const std::string& path) {
  QImage image;
  if (!image.load(QString::fromStdString(path), "BMP"))
    return QImage();
  return image;
}

std::vector<uint8_t> bitmap_to_packed_dib(const QImage& picture, int bitCount) {
  if (picture.isNull())
    return {};
  QImage source;
  switch (bitCount) {
    case 8:
      source = picture.convertToFormat(QImage::Format_Indexed8);
      break;
    case 24:
      source = picture.convertToFormat(QImage::Format_RGB888);
      break;
    case 32:
      source = picture.convertToFormat(QImage::Format_ARGB32);
      break;
    default:
      return {};
  }
  avifile::BitmapInfoHeader h;
  h.width = source.width();
  h.height = source.height();
  h.bitCount = uint16_t(bitCount);
  h.sizeImage = avifile::rowSize(h) * uint32_t(h.height);
  h.clrUsed = bitCount <= 8 ? (1u << bitCount) : 0;
  const size_t table = size_t(h.clrUsed) * 4;
  std::vector<uint8_t> packed;
  try {
    packed.assign(avifile::kBitmapHeaderSize + table + h.sizeImage, 0);
  } catch (const std::bad_alloc&) {
    return {};
  }
  {
    const auto b = h.bytes();
    std::copy(b.begin(), b.end(), packed.data());
  }
  uint8_t* colours = packed.data() + avifile::kBitmapHeaderSize;
  if (bitCount <= 8) {
    const QList<QRgb> ct = source.colorTable();
    for (int i = 0; i < int(h.clrUsed) && i < ct.size(); ++i) {
      colours[4 * i] = uint8_t(qBlue(ct[i]));
      colours[4 * i + 1] = uint8_t(qGreen(ct[i]));
      colours[4 * i + 2] = uint8_t(qRed(ct[i]));
    }
  }
  uint8_t* pixels = colours + table;
  const uint32_t rowBytes = avifile::rowSize(h);
  for (int y = 0; y < h.height; ++y) {
    const uchar* in = source.constScanLine(y);
    uint8_t* out = pixels + size_t(h.height - 1 - y) * rowBytes;  // bottom row first
    switch (bitCount) {
      case 24:
        for (int x = 0; x < h.width; ++x) {
          out[3 * x] = in[3 * x + 2];
          out[3 * x + 1] = in[3 * x + 1];
          out[3 * x + 2] = in[3 * x];
        }
        break;
      case 32: {
        const QRgb* px = reinterpret_cast<const QRgb*>(in);
        for (int x = 0; x < h.width; ++x) {
          out[4 * x] = uint8_t(qBlue(px[x]));
          out[4 * x + 1] = uint8_t(qGreen(px[x]));
          out[4 * x + 2] = uint8_t(qRed(px[x]));
          out[4 * x + 3] = uint8_t(qAlpha(px[x]));
        }
        break;
      }
      case 8:
        std::memcpy(out, in, size_t(h.width));
        break;
    }
  }
  return packed;
}

QImage packed_dib_to_image(const uint8_t* packed, size_t size) {
  if (!packed || size < avifile::kBitmapHeaderSize)
    return QImage();
  const avifile::BitmapInfoHeader h = avifile::headerOf(packed);
  if (h.bitCount != 24 || h.compression != avifile::kBitmapRgb || h.clrUsed != 0 || h.width <= 0 ||
      h.height == 0)
    return QImage();
  const int height = h.height < 0 ? -h.height : h.height;
  const size_t rowBytes = avifile::rowSize(h);
  if (size < avifile::kBitmapHeaderSize + rowBytes * size_t(height))
    return QImage();
  QImage image(h.width, height, QImage::Format_RGB888);
  const uint8_t* pixels = packed + avifile::kBitmapHeaderSize;
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = pixels + rowBytes * size_t(h.height > 0 ? height - 1 - y : y);
    uchar* out = image.scanLine(y);
    for (int x = 0; x < h.width; ++x) {
      out[3 * x] = in[3 * x + 2];
      out[3 * x + 1] = in[3 * x + 1];
      out[3 * x + 2] = in[3 * x];
    }
  }
  return image;
}

}  // namespace kvn::writer
