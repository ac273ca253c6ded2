/*
 * Converts between AudioClip and sound bytes held in memory, using libFLAC's stream interface for
 * FLAC and a chunk walk for WAV. libFLAC calls back into the small functions here, and its void
 * pointer carries the output string or the DecodeState they work on. Trouble met in a decode
 * callback is noted in that state and becomes an AudioCodecError once control is back in
 * decode_flac.
 */
#include "assistant/audio_codec.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <cstring>
#include <memory>

#include "util/byte_order.h"

namespace korvelt {

namespace {

FLAC__StreamEncoderWriteStatus collect_bytes(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                             uint32_t, uint32_t, void* out) {
    static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(buffer), bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// One decode's state, reached by all three callbacks through `data`. `bytes` is only a view, so
// the caller's buffer must live until decode_flac returns.
struct DecodeState {
    std::string_view bytes;
    size_t read_at = 0;
    AudioClip clip;
    bool wrong_format = false;
};

FLAC__StreamDecoderReadStatus give_bytes(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data) {
    auto& state = *static_cast<DecodeState*>(data);
    // With 5000 bytes left and 4096 asked for each time, the calls give 4096, then 904, then 0,
    // which reports the end of the stream.
    const size_t n = std::min(*bytes, state.bytes.size() - state.read_at);
    std::memcpy(buffer, state.bytes.data() + state.read_at, n);
    state.read_at += n;
    *bytes = n;
    return n == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderWriteStatus take_frame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const buffer[], void* data) {
    auto& state = *static_cast<DecodeState*>(data);
    if (frame->header.bits_per_sample != 16) {
        state.wrong_format = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    state.clip.sample_rate = static_cast<int>(frame->header.sample_rate);
    // Only channel 0 is taken, not a mix of the channels; after the 16-bit check above the cast
    // loses nothing.
    for (uint32_t i = 0; i < frame->header.blocksize; ++i)
        state.clip.samples.push_back(static_cast<int16_t>(buffer[0][i]));
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void note_error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
    // libFLAC can find its place again after an error and carry on, so this flag is what keeps a
    // clip with a gap from being returned.
    static_cast<DecodeState*>(data)->wrong_format = true;
}

}  // namespace

std::string encode_flac(const AudioClip& clip) {
    std::unique_ptr<FLAC__StreamEncoder, decltype(&FLAC__stream_encoder_delete)> encoder(FLAC__stream_encoder_new(),
                                                                                         &FLAC__stream_encoder_delete);
    if (!encoder) throw AudioCodecError("the FLAC encoder could not start");
    FLAC__stream_encoder_set_channels(encoder.get(), 1);
    FLAC__stream_encoder_set_bits_per_sample(encoder.get(), 16);
    FLAC__stream_encoder_set_sample_rate(encoder.get(), static_cast<uint32_t>(clip.sample_rate));
    FLAC__stream_encoder_set_compression_level(encoder.get(), 5);
    std::string out;
    if (FLAC__stream_encoder_init_stream(encoder.get(), collect_bytes, nullptr, nullptr, nullptr, &out) !=
        FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        throw AudioCodecError("the FLAC encoder refused the format");
    // libFLAC takes each sample as 32 bits; with one channel the interleaved order is simply the
    // clip's order.
    std::vector<FLAC__int32> wide(clip.samples.begin(), clip.samples.end());
    const bool fed = wide.empty() || FLAC__stream_encoder_process_interleaved(encoder.get(), wide.data(),
                                                                              static_cast<uint32_t>(wide.size()));
    // Finishing flushes the last partial block into `out`, and it runs even when feeding failed
    // because it stands first in the test.
    if (!FLAC__stream_encoder_finish(encoder.get()) || !fed) throw AudioCodecError("the FLAC encoder failed");
    return out;
}

AudioClip decode_flac(std::string_view bytes) {
    std::unique_ptr<FLAC__StreamDecoder, decltype(&FLAC__stream_decoder_delete)> decoder(FLAC__stream_decoder_new(),
                                                                                         &FLAC__stream_decoder_delete);
    if (!decoder) throw AudioCodecError("the FLAC decoder could not start");
    DecodeState state;
    state.bytes = bytes;
    if (FLAC__stream_decoder_init_stream(decoder.get(), give_bytes, nullptr, nullptr, nullptr, nullptr, take_frame,
                                         nullptr, note_error, &state) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        throw AudioCodecError("the FLAC decoder could not start");
    const bool done = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
    FLAC__stream_decoder_finish(decoder.get());
    if (!done || state.wrong_format) throw AudioCodecError("no 16-bit FLAC sound");
    return std::move(state.clip);
}

AudioClip decode_wav(std::string_view bytes) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        throw AudioCodecError("no WAV sound");
    AudioClip clip;
    // Stays 0 until a fmt chunk is read, and a data chunk met before that is skipped.
    size_t channels = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const size_t size = little_endian(bytes, at + 4, 4);
        const size_t body = at + 8;
        // A chunk reaching past the end stops the walk, so a cut-off data chunk ends in the error
        // below.
        if (body + size > bytes.size()) break;
        // At least 16 bytes are needed because the sample width sits at offset 14 and is two bytes
        // long.
        if (id == "fmt " && size >= 16) {
            if (little_endian(bytes, body, 2) != 1 || little_endian(bytes, body + 14, 2) != 16)
                throw AudioCodecError("no 16-bit PCM WAV sound");
            channels = little_endian(bytes, body + 2, 2);
            clip.sample_rate = static_cast<int>(little_endian(bytes, body + 4, 4));
        } else if (id == "data" && channels > 0) {
            // In stereo a frame is 4 bytes, so a 10-byte body gives two samples and its last 2
            // bytes are left out.
            for (size_t i = body; i + 2 * channels <= body + size; i += 2 * channels)
                clip.samples.push_back(static_cast<int16_t>(little_endian(bytes, i, 2)));
            return clip;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    throw AudioCodecError("no 16-bit PCM WAV sound");
}

}  // namespace korvelt
