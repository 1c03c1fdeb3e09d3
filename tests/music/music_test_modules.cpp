#include "music_test_modules.h"

#include <algorithm>

namespace music_test {
namespace {

using xm::Cell;

xm::Instrument Square(std::uint8_t volume, int period,
                      std::vector<xm::EnvelopePoint> envelope = {}) {
    xm::Sample sample;
    for (int i = 0; i < period; ++i) sample.frames.push_back(i < period / 2 ? 90 : -90);
    sample.loopLength = static_cast<std::uint32_t>(period);
    sample.volume = volume;
    xm::Instrument instrument;
    instrument.samples.push_back(sample);
    instrument.volumeEnvelope = std::move(envelope);
    return instrument;
}

// XM note numbers: 1 = C-0, so C-4 = 49.
constexpr std::uint8_t C4 = 49, D4 = 51, E4 = 53, F4 = 54, G4 = 56, A4 = 58, B4 = 60, C5 = 61,
                       D5 = 63, E5 = 65, C3 = 37;

}  // namespace

xm::Module CaseModule() {
    xm::Module module;
    module.channels = 4;
    module.speed = 6;
    module.bpm = 125;
    module.instruments.push_back(Square(48, 64));
    // Fades in from silence: the sync volume is the channel's, not the envelope's.
    module.instruments.push_back(Square(40, 48, {{0, 0}, {10, 64}, {40, 0}}));
    module.instruments.push_back(Square(64, 32));
    const int p = module.AddPattern(18);
    module.orders = {static_cast<std::uint8_t>(p)};
    auto at = [&](int row, int channel) -> Cell& { return module.At(p, row, channel); };

    at(0, 0) = {C4, 1, 0, 0, 0};                       // plain note
    at(1, 0) = {D4, 0, 0, 0, 0};                       // no instrument column: instrument 1 again
    at(2, 0) = {E4, 1, 0x30, 0, 0};                    // volume column 32
    at(3, 0) = {F4, 1, 0, xm::Extended, 0xD3};         // note delay 3
    at(4, 0) = {G4, 1, 0, xm::Extended, 0xD7};         // delay beyond the speed: never plays
    at(5, 0) = {A4, 1, 0, xm::TonePorta, 0x10};        // tone portamento: no new note
    at(6, 0) = {B4, 1, 0xF5, 0, 0};                    // volume-column portamento: none either
    at(7, 0) = {C5, 1, 0, xm::Extended, 0x92};         // retrigger every 2 ticks: one note
    at(8, 0) = {xm::KeyOff, 0, 0, 0, 0};               // key-off: no note
    at(9, 0) = {C5, 1, 0, xm::MultiRetrig, 0x02};      // multi-retrigger: one note
    at(10, 0) = {D5, 1, 0, xm::SetVolume, 0x20};       // Cxx: volume 32
    at(11, 0) = {D5, 2, 0, 0, 0};                      // instrument 2, enveloped
    at(12, 0) = {E5, 0, 0, 0, 0};                      // instrument 2 again
    at(13, 0) = {C4, 1, 0, 0, 0};                      // two channels on one tick
    at(13, 1) = {C3, 3, 0x20, xm::Extended, 0xA4};     // volume 16, fine slide up 4
    at(13, 2) = {0, 0, 0, xm::SetGlobalVolume, 0x10};  // global volume leaves syncs alone
    at(14, 0) = {C4, 1, 0, xm::Extended, 0xD2};        // delay 2 ...
    at(14, 3) = {0, 0, 0, xm::SetSpeed, 3};            // ... in a row that sets speed 3
    at(15, 0) = {C4, 1, 0, xm::Extended, 0xD3};        // delay equal to the speed: never plays
    at(16, 0) = {D4, 1, 0, xm::VolumeSlide, 0x02};     // 48, then down 2 per tick
    at(17, 0) = {E4, 0, 0, 0, 0};                      // keeps the slid volume: 44
    at(17, 1) = {0, 0, 0, xm::Extended, 0xE1};         // row played twice, its note once
    return module;
}

std::vector<NoteStart> CaseModuleNotes() {
    // at(tick, channel, instrument, note, volume); speed 6 up to row 14, then 3.
    auto at = [](std::uint64_t tick, std::uint32_t channel, std::uint32_t instrument,
                 std::uint32_t note, std::uint32_t volume) {
        return NoteStart{tick * TickFrames, tick, channel, instrument, note, volume};
    };
    return {
        at(0, 0, 1, 48, 48),                         // row 0
        at(6, 0, 1, 50, 48),                         // row 1
        at(12, 0, 1, 52, 32),                        // row 2
        at(21, 0, 1, 53, 48),                        // row 3, tick 3
        at(42, 0, 1, 60, 48),                        // row 7
        at(54, 0, 1, 60, 48),                        // row 9
        at(60, 0, 1, 62, 32),                        // row 10
        at(66, 0, 2, 62, 40),                        // row 11
        at(72, 0, 2, 64, 40),                        // row 12
        at(78, 0, 1, 48, 48),                        // row 13
        at(78, 1, 3, 36, 20), at(86, 0, 1, 48, 48),  // row 14 (tick 84), delay 2
        at(90, 0, 1, 50, 48),                        // row 16
        at(93, 0, 1, 52, 44),                        // row 17
    };
}

xm::Module ToneModule() {
    xm::Module module;
    module.channels = 1;
    module.instruments.push_back(Square(64, 100));
    const int p = module.AddPattern(64);
    module.orders = {static_cast<std::uint8_t>(p)};
    module.At(p, 0, 0) = {C4, 1, 0, 0, 0};
    return module;
}

xm::Module FlowModule() {
    xm::Module module;
    module.channels = 4;
    module.speed = 5;
    module.bpm = 140;
    module.instruments.push_back(Square(50, 64));
    module.instruments.push_back(Square(30, 40, {{0, 10}, {20, 64}}));
    module.instruments.push_back(Square(64, 24));
    const int a = module.AddPattern(16);
    const int b = module.AddPattern(12);
    const int c = module.AddPattern(8);
    module.orders = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b),
                     static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(b)};
    for (int row = 0; row < 16; ++row) {
        module.At(a, row, row % 4) = {
            static_cast<std::uint8_t>(30 + row), static_cast<std::uint8_t>(1 + row % 3),
            static_cast<std::uint8_t>(row % 2 ? 0x10 + row * 3 : 0), 0, 0};
    }
    module.At(a, 2, 1) = {40, 0, 0, xm::VolumeSlide, 0x30};
    module.At(a, 3, 1) = {41, 0, 0x64, 0, 0};                  // volume-column slide, no instrument
    module.At(a, 5, 2) = {0, 0, 0, xm::Extended, 0x60};        // loop start
    module.At(a, 7, 2) = {0, 0, 0, xm::Extended, 0x62};        // back twice
    module.At(a, 9, 3) = {50, 2, 0, xm::Extended, 0xE2};       // pattern delay 2
    module.At(a, 10, 3) = {0, 0, 0, xm::SetSpeed, 0xA0};       // 160 BPM
    module.At(a, 12, 0) = {52, 1, 0, xm::PatternBreak, 0x05};  // to row 5 of the next
    for (int row = 0; row < 12; ++row) {
        module.At(b, row, 0) = {static_cast<std::uint8_t>(60 - row),
                                static_cast<std::uint8_t>(row % 3 ? 0 : 3), 0, xm::Extended,
                                static_cast<std::uint8_t>(0xD0 | (row % 6))};
    }
    module.At(b, 4, 1) = {0, 0, 0, xm::SetSpeed, 4};
    module.At(b, 6, 2) = {45, 1, 0, xm::Extended, 0xB2};  // fine slide down
    module.At(b, 8, 3) = {46, 2, 0, xm::Extended, 0xA3};  // fine slide up
    for (int row = 0; row < 8; ++row)
        module.At(c, row, 2) = {static_cast<std::uint8_t>(70 + row), 3, 0, 0, 0};
    module.At(c, 3, 1) = {20, 2, 0, xm::SetVolume, 0x50};  // clamped to 64
    module.At(c, 7, 3) = {0, 0, 0, xm::PositionJump, 1};   // back to order 1
    return module;
}

void RenderAll(ModuleRenderer& renderer, std::uint64_t frames, std::size_t chunk,
               std::vector<std::int16_t>* pcm, std::vector<NoteStart>* notes) {
    CollectNotes collect;
    std::vector<std::int16_t> buffer(chunk * 2);
    for (std::uint64_t done = 0; done < frames; done += chunk) {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk, frames - done));
        renderer.Render(buffer.data(), count, &collect);
        if (pcm) pcm->insert(pcm->end(), buffer.begin(), buffer.begin() + count * 2);
    }
    if (notes) *notes = std::move(collect.notes);
}

NoteStart AsNoteStart(const xm::ExpectedNote& note) {
    return NoteStart{note.frame,
                     note.tick,
                     static_cast<std::uint32_t>(note.channel),
                     static_cast<std::uint32_t>(note.instrument),
                     static_cast<std::uint32_t>(note.note),
                     static_cast<std::uint32_t>(note.volume)};
}

}  // namespace music_test

void PrintTo(const NoteStart& start, std::ostream* out) {
    *out << "{tick " << start.tick << " frame " << start.frame << " ch " << start.channel << " ins "
         << start.instrument << " note " << start.note << " vol " << start.volume << "}";
}
