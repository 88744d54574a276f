#pragma once
// The identifiers the media engine knows: major types, subtypes and format types of media types,
// filter classes that callers create by id, and the compressor categories of the device
// enumerator.
#include "platform/media/guid.h"

namespace kvn::media::ids {

constexpr uint32_t fourCc(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
         static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

// Major types.
inline constexpr Guid kMediaTypeVideo = Guid::fromText("{73646976-0000-0010-8000-00AA00389B71}");
inline constexpr Guid kMediaTypeAudio = Guid::fromText("{73647561-0000-0010-8000-00AA00389B71}");
inline constexpr Guid kMediaTypeStream = Guid::fromText("{E436EB83-524F-11CE-9F53-0020AF0BA770}");

// Uncompressed subtypes.
inline constexpr Guid kSubtypeRgb24 = Guid::fromText("{E436EB7D-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kSubtypeRgb32 = Guid::fromText("{E436EB7E-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kSubtypeArgb32 = Guid::fromText("{773C9AC0-3274-11D0-B724-00AA006C1A01}");
inline constexpr Guid kSubtypePcm = Guid::fromFourCc(1);

// Container subtypes of a file source's stream (probe codes 1 to 11 in this order).
inline constexpr Guid kSubtypeAiff = Guid::fromText("{E436EB8D-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kSubtypeAsf = Guid::fromText("{3DB80F90-9412-11D1-ADED-0000F8754B99}");
inline constexpr Guid kSubtypeAvi = Guid::fromText("{E436EB88-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kSubtypeAu = Guid::fromText("{E436EB8C-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kSubtypeDssAudio = Guid::fromText("{A0AF4F82-E163-11D0-BAD9-00609744111A}");
inline constexpr Guid kSubtypeDssVideo = Guid::fromText("{A0AF4F81-E163-11D0-BAD9-00609744111A}");
inline constexpr Guid kSubtypeMpeg1Audio = Guid::fromText("{E436EB87-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kSubtypeMpeg1System =
    Guid::fromText("{E436EB84-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kSubtypeMpeg1Video = Guid::fromText("{E436EB86-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kSubtypeMpeg1VideoCd =
    Guid::fromText("{E436EB85-524F-11CE-9F53-0020AF0BA770}");
inline constexpr Guid kSubtypeWave = Guid::fromText("{E436EB8B-524F-11CE-9F53-0020AF0BA770}");
// A container none of the above names (Matroska, MP4, Ogg ...): our own identifier.
inline constexpr Guid kSubtypeOtherContainer =
    Guid::fromText("{6B564E31-0D1A-4C3E-9B1E-5A7C2E40F001}");

// Format types.
inline constexpr Guid kFormatVideoInfo = Guid::fromText("{05589F80-C356-11CE-BF01-00AA0055595A}");
inline constexpr Guid kFormatWaveFormatEx =
    Guid::fromText("{05589F81-C356-11CE-BF01-00AA0055595A}");

// Filter classes.
inline constexpr Guid kColourSpaceConverter =
    Guid::fromText("{1643E180-90F5-11CE-97D5-00AA0055595A}");
inline constexpr Guid kSampleGrabber = Guid::fromText("{C1F400A0-3F08-11D3-9F0B-006008039E37}");
inline constexpr Guid kNullRenderer = Guid::fromText("{C1F400A4-3F08-11D3-9F0B-006008039E37}");
inline constexpr Guid kWavWriter = Guid::fromText("{3D78B8E2-6C4D-11D1-ADE2-0000F8754B99}");
// The pass-through that the smart render engine puts behind each copied source.
inline constexpr Guid kBypassedFilter = Guid::fromText("{93714ED0-53F0-11D2-9EE6-006008039E37}");
inline constexpr Guid kAsyncFileSource = Guid::fromText("{6B564E31-0D1A-4C3E-9B1E-5A7C2E40F010}");
inline constexpr Guid kMediaDecoder = Guid::fromText("{6B564E31-0D1A-4C3E-9B1E-5A7C2E40F011}");
inline constexpr Guid kVideoRenderer = Guid::fromText("{6B564E31-0D1A-4C3E-9B1E-5A7C2E40F012}");
inline constexpr Guid kAudioRenderer = Guid::fromText("{6B564E31-0D1A-4C3E-9B1E-5A7C2E40F013}");
inline constexpr Guid kAviMux = Guid::fromText("{6B564E31-0D1A-4C3E-9B1E-5A7C2E40F014}");
inline constexpr Guid kFileWriter = Guid::fromText("{6B564E31-0D1A-4C3E-9B1E-5A7C2E40F015}");
inline constexpr Guid kVideoCompressor = Guid::fromText("{6B564E31-0D1A-4C3E-9B1E-5A7C2E40F016}");
inline constexpr Guid kAudioCompressor = Guid::fromText("{6B564E31-0D1A-4C3E-9B1E-5A7C2E40F017}");
inline constexpr Guid kTimelineFrontEnd = Guid::fromText("{6B564E31-0D1A-4C3E-9B1E-5A7C2E40F018}");
inline constexpr Guid kTimelineSourceReader =
    Guid::fromText("{6B564E31-0D1A-4C3E-9B1E-5A7C2E40F019}");
inline constexpr Guid kSmartGroupOutput = Guid::fromText("{6B564E31-0D1A-4C3E-9B1E-5A7C2E40F01A}");

// Editing services: the compositor transition and the property setter.
inline constexpr Guid kCompositor = Guid::fromText("{BB44391D-6ABD-422F-9E2E-385C9DFF51FC}");
inline constexpr Guid kPropertySetter = Guid::fromText("{ADF95821-DED7-11D2-ACBE-0080C75E246E}");

// Device categories.
inline constexpr Guid kAudioCompressorCategory =
    Guid::fromText("{33D9A761-90C8-11D0-BD43-00A0C911CE86}");
inline constexpr Guid kVideoCompressorCategory =
    Guid::fromText("{33D9A760-90C8-11D0-BD43-00A0C911CE86}");

}  // namespace kvn::media::ids
