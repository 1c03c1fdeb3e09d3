// The show's report as the page keeps it (report_page_web.cpp): the one
// place that writes window.tesselStats. Each event's name is the one the
// native report file writes (show_report.h); the page keeps:
//   state                the last step of the show's life: question,
//                        rejected, window, loaded, seek, playing, quit, end,
//                        loop, failed or exit (page.js is told of each)
//   question, window     the answer ("yes" or "no"), the screen ("WxH MODE")
//   scene, syncs         the current scene's name, the syncs it was sent
//   frames, showTime     frames presented, the last one's show time, and
//   frameGapMaxMs        the longest wait from one frame to the next; the
//                        first frame at or after snapshotAt (set by a
//                        watcher) is kept as a PNG (snapshot, snapshotTime)
//   audioFramesPlayed,   heard: the stream frames heard, the sound queued
//   audioQueuedMs        ahead
//   underruns, soundGapMs  gap: how often the sound ran dry, for how long
//   syncsDelivered,      released: held syncs released, and how late after
//   syncLateMs           their notes were heard (milliseconds)
//   syncLookGapMaxMs     look: the longest wait between two looks at the
//                        held syncs, which bounds how late one can be
//   loops                loop: times the show began again (--loop)
//   exitCode             exit
//   callbacksAfterEnd    late: callbacks of ended showings not run
// Counters are added to, so that a watcher may set one to zero and count
// from there; a showing's start (PageStatsOpen) sets them to nothing. The
// object is the one a watcher made, if it made one first, and its fields
// are assigned, never deleted or replaced, so that a watcher's accessors
// on them (state, showTime) stay.
mergeInto(LibraryManager.library, {
    // null under node, where there is no page.
    $tesselPageStats: function() {
        if (typeof window === 'undefined') return null;
        return window['tesselStats'] || (window['tesselStats'] = {});
    },

    // A callback of an ended showing that arrived and was not run
    // (showing_scope_web.js calls it by this name).
    $tesselReportLate__deps: ['$tesselPageStats'],
    $tesselReportLate__postset: 'Module["tesselReportLate"] = tesselReportLate;',
    $tesselReportLate: function() {
        const stats = tesselPageStats();
        if (stats) stats['callbacksAfterEnd'] = (stats['callbacksAfterEnd'] || 0) + 1;
    },

    PageStatsOpen__deps: ['$tesselPageStats', '$tesselReportLate'],
    PageStatsOpen: function() {
        const stats = tesselPageStats();
        if (!stats) return;
        stats['frames'] = 0;
        stats['showTime'] = 0;
        stats['frameGapMaxMs'] = 0;
        stats['lastFrameAt'] = undefined;
        stats['audioFramesPlayed'] = 0;
        stats['audioQueuedMs'] = 0;
        stats['underruns'] = 0;
        stats['soundGapMs'] = 0;
        stats['syncs'] = 0;
        stats['syncsDelivered'] = 0;
        stats['syncLateMs'] = [];
        stats['syncLookGapMaxMs'] = 0;
        stats['lastSyncLookAt'] = undefined;
        stats['question'] = undefined;
        stats['window'] = undefined;
        stats['scene'] = undefined;
        stats['exitCode'] = undefined;
    },

    PageStatsReport__deps: ['$tesselPageStats'],
    PageStatsReport: function(namePointer, textPointer, a, b, c) {
        const stats = tesselPageStats();
        if (!stats) return;
        const name = UTF8ToString(namePointer);
        const now = performance.now();
        switch (name) {
            case 'question':
                stats['question'] = UTF8ToString(textPointer);
                break;
            case 'window':
                stats['window'] = UTF8ToString(textPointer);
                break;
            case 'scene':
                stats['scene'] = UTF8ToString(textPointer).split(' ')[0];
                break;
            case 'sync':
                stats['syncs'] += 1;
                break;
            case 'frame':
                if (stats['frames'] > 0 && stats['lastFrameAt'] !== undefined) {
                    stats['frameGapMaxMs'] =
                        Math.max(stats['frameGapMaxMs'], now - stats['lastFrameAt']);
                }
                stats['lastFrameAt'] = now;
                stats['frames'] += 1;
                stats['showTime'] = a;
                // Read before the browser shows the frame and clears the canvas.
                if (stats['snapshotAt'] !== undefined && !stats['snapshot'] &&
                    a >= stats['snapshotAt']) {
                    const canvas = Module['canvas'];
                    const copy = document.createElement('canvas');
                    copy.width = canvas.width;
                    copy.height = canvas.height;
                    copy.getContext('2d').drawImage(canvas, 0, 0);
                    stats['snapshot'] = copy.toDataURL('image/png');
                    stats['snapshotTime'] = a;
                }
                break;
            case 'heard':
                stats['audioFramesPlayed'] = a;
                stats['audioQueuedMs'] = b;
                break;
            case 'gap':
                stats['underruns'] += 1;
                stats['soundGapMs'] = a;
                break;
            case 'released':
                stats['syncsDelivered'] += 1;
                stats['syncLateMs'].push(a);
                break;
            case 'look':
                if (stats['lastSyncLookAt'] !== undefined) {
                    stats['syncLookGapMaxMs'] =
                        Math.max(stats['syncLookGapMaxMs'], now - stats['lastSyncLookAt']);
                }
                stats['lastSyncLookAt'] = now;
                break;
            case 'loop':
                stats['loops'] = (stats['loops'] || 0) + 1;
                break;
            case 'exit':
                stats['exitCode'] = a;
                break;
        }
        if (/^(question|rejected|window|loaded|seek|playing|quit|end|loop|failed|exit)$/.test(
                name)) {
            stats['state'] = name;
            const listener = Module['onShowState'];
            if (listener) listener(name, a);
        }
    },
});
