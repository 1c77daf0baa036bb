/*
 * Works out, before any samples are decoded, which channels an image has, how many of them can be
 * decoded together and in what colour space. QxJpxInspect fills the context step by step, and the
 * order matters: the channel list gives the decoded count, the count can decide the colour space,
 * and that gives the number of output components. With raw_components set, palette, channel
 * definitions and ICC transform are all passed over. Channels point into the palette of the kit's
 * header, so that must stay in place as long as they are used.
 */
#include "codec/jpx/decode_context.h"

#include <algorithm>
#include <cstdio>

#include "color/lcms_icc_module.h"

using jpx::Channel;
using jpx::ChannelSource;
using jpx::Tag;

namespace {

// The box reader does not check these numbers, and one bad entry discards the whole list. A source
// without a column passes as column 0, which works because the palette is not empty when this is
// called.
bool HasSoundSources(const jpx::FileHeader& header, size_t components) {
  return !header.channel_sources.empty() &&
         std::ranges::all_of(header.channel_sources, [&](const ChannelSource& source) {
           return source.component < components && source.palette_column.value_or(0) < header.palette.size();
         });
}

// Without a usable mapping box, the first component indexes the palette.
std::vector<ChannelSource> ListSources(const jpx::FileHeader& header, size_t components, bool use_palette) {
  if (use_palette && HasSoundSources(header, components))
    return header.channel_sources;
  std::vector<ChannelSource> sources;
  // A palette of three columns over two components gives component 0 through columns 0, 1 and 2,
  // then component 1 directly. Without a palette each component is its own channel.
  for (uint32_t column = 0; use_palette && column < header.palette.size(); ++column)
    sources.push_back({0, column});
  for (uint32_t component = use_palette ? 1 : 0; component < components; ++component)
    sources.push_back({component, std::nullopt});
  return sources;
}

std::vector<Channel> ListChannels(const jpx::Decompressor& kit, bool raw_components) {
  const jpx::FileHeader& header = kit.Header();
  std::vector<Channel> channels;
  for (const ChannelSource& source :
       ListSources(header, kit.Components().size(), !raw_components && !header.palette.empty())) {
    const jpx::PaletteColumn* column = source.palette_column ? &header.palette[*source.palette_column] : nullptr;
    // Until a definition says otherwise, a channel is a colour and is associated with its own
    // position, counted from 1. Its sample type is that of the palette column if it has one, not
    // that of the index.
    channels.push_back({source.component, column, column ? column->type : kit.Components()[source.component],
                        jpx::ChannelType::Color, static_cast<uint32_t>(channels.size() + 1)});
  }
  // Definitions that cannot cover every channel are ignored altogether.
  if (raw_components || header.channel_definitions.size() < channels.size())
    return channels;
  for (const jpx::ChannelDefinition& definition : header.channel_definitions) {
    if (definition.channel >= channels.size())
      continue;
    channels[definition.channel].type = definition.type;
    // Values outside the colours, such as 0 for the whole image, keep the default position; only
    // the type changes.
    if (definition.association >= 1 && definition.association <= channels.size())
      channels[definition.channel].association = definition.association;
  }
  return channels;
}

void WarnOfMixedChannels(int decoded, int all) {
  std::fputs("Warning: File contains channels with different dimensions and/or bit-depths.\n", stderr);
  if (decoded == 1)
    std::fputs("Warning: Only the first channel will be decoded by this program call.\n", stderr);
  else
    std::fprintf(stderr, "Warning: Only the first %d channels will be decoded by this program call.\n", decoded);
  // The numbers count from 1: with 3 of 4 channels decoded, 4 is left; with 3 of 5, it is 4 - 5.
  if (decoded + 1 == all)
    std::fprintf(stderr, "Warning: Channels %d can be individually decoded using the -Channel %d\n", all, all);
  else
    std::fprintf(stderr, "Warning: Channels %d - %d can be individually decoded using the -Channel\n", decoded + 1,
                 all);
  std::fputs("Warning: command line option.\n", stderr);
}

uint32_t CountDecodedChannels(const std::vector<Channel>& channels) {
  // Only the leading run of equal sample types counts: depths of 8, 8, 8, 1 give 3, even if an 8
  // were to follow.
  const auto odd_one = std::ranges::find_if(
      channels, [&](const Channel& channel) { return channel.sample_type != channels.front().sample_type; });
  const auto count = static_cast<int>(odd_one - channels.begin());
  if (odd_one != channels.end())
    WarnOfMixedChannels(count, static_cast<int>(channels.size()));
  return count;
}

// A profile that cannot be used leaves the samples as they are.
void CreateTransform(CCodec_JpxDecodeContext& context) {
  if (context.flags.raw_components)
    return;
  context.icc_module = QxTryMakeUnique<CCodec_IccModule>();
  // Bytes per sample, taken from the first channel; the decoded ones all share its type. The 3
  // below is fixed because only RGB profiles get here.
  const uint32_t sample_size = context.channels.front().sample_type.bits > 8 ? 2 : 1;
  if (context.icc_module)
    context.to_srgb = context.icc_module->CreateTransformToSRGB(context.kit.Header().icc_profile, 3, sample_size, 0, 0);
}

bool ResolveIccColorSpace(CCodec_JpxDecodeContext& context, jpx::Report& report) {
  // An unsound profile header is an error, unlike a sound profile for which no transform can be
  // made.
  const std::optional<uint32_t> tag = jpx::IccColorSpaceTag(context.kit.Header().icc_profile);
  if (!tag)
    return report.Check(JpxStatus::InvalidData);
  switch (*tag) {
    case Tag("CMYK"):
      context.color_space = JpxColorSpace::Cmyk;
      return true;
    case Tag("RGB "):
      context.color_space = JpxColorSpace::Srgb;
      CreateTransform(context);
      return true;
    // These are accepted with a message instead of being refused, and get no transform.
    case Tag("Lab "):
    case Tag("GRAY"):
    case Tag("YCbr"):
      context.color_space = *tag == Tag("Lab ") ? JpxColorSpace::Lab : JpxColorSpace::Gray;
      report.message = "Image is based on an ICC colorspace which is not supported by qxcore yet\n";
      return true;
    default:
      return report.Fail(JpxStatus::Rejected, "Image is based on an ICC colorspace which is not supported by qxcore\n");
  }
}

}  // namespace

bool QxJpxInspect(CCodec_JpxDecodeContext& context, jpx::Report& report) {
  context.channels = ListChannels(context.kit, context.flags.raw_components);
  context.decoded_channels = CountDecodedChannels(context.channels);
  // A single decoded channel is grey whatever the boxes say, so an ICC profile is not consulted
  // for it.
  context.color_space = context.decoded_channels == 1 ? JpxColorSpace::Gray : context.kit.ColorSpace();
  if (context.channels.front().sample_type.bits == 1)
    report.message = "Warning: Decoding 1 bit per sample data as 8 bits per sample.\n";
  // Must run before the components are counted, because Icc by itself does not tell how many there
  // are.
  if (WithoutPalette(context.color_space) == JpxColorSpace::Icc && !ResolveIccColorSpace(context, report))
    return false;
  context.output_components = context.flags.raw_components ? static_cast<uint32_t>(context.channels.size())
                                                           : jpx::ColorChannelCount(context.color_space);
  if (context.output_components == 0)
    return report.Fail(JpxStatus::Rejected, "Invalid internal color space.\n");
  // The colour space may not ask for more than the image has: CMYK needs 4, so an image with 3
  // channels is turned down. Extra channels, such as opacity, are allowed.
  return context.output_components <= context.channels.size();
}
