// window.tesselStats as the browser program writes it (page_stats_web.h):
// the one place that does. The page (src/app/web/page.js) makes the object
// and resets it for each showing; tests/web/page_test.py reads it.
mergeInto(LibraryManager.library, {
    // null under node, where there is no page.
    $tesselPageStats: function() {
        if (typeof window === 'undefined') return null;
        return window['tesselStats'] || (window['tesselStats'] = {});
    },

    PageStatsShowState__deps: ['$tesselPageStats'],
    PageStatsShowState: function(state) {
        const text = UTF8ToString(state);
        const stats = tesselPageStats();
        if (stats) stats['state'] = text;
        const listener = Module['onShowState'];
        if (listener) listener(text);
    },

    PageStatsWindow__deps: ['$tesselPageStats'],
    PageStatsWindow: function(fullScreen) {
        const stats = tesselPageStats();
        if (stats) stats['window'] = fullScreen ? 'full screen' : 'window';
    },

    PageStatsShowFrame__deps: ['$tesselPageStats'],
    PageStatsShowFrame: function(showSeconds) {
        const stats = tesselPageStats();
        if (!stats) return;
        const now = performance.now();
        if (stats['frames'] > 0 && stats['lastFrameAt'] !== undefined) {
            stats['frameGapMaxMs'] =
                Math.max(stats['frameGapMaxMs'] || 0, now - stats['lastFrameAt']);
        }
        stats['lastFrameAt'] = now;
        // Under --loop the show begins again from its start in the same
        // showing: its time goes back.
        if (stats['frames'] > 0 && showSeconds < (stats['showTime'] || 0) - 1) {
            stats['loops'] = (stats['loops'] || 0) + 1;
        }
        stats['frames'] = (stats['frames'] || 0) + 1;
        stats['showTime'] = showSeconds;
        // Read before the browser shows the frame and clears the canvas.
        if (stats['snapshotAt'] !== undefined && !stats['snapshot'] &&
            showSeconds >= stats['snapshotAt']) {
            const canvas = Module['canvas'];
            const copy = document.createElement('canvas');
            copy.width = canvas.width;
            copy.height = canvas.height;
            copy.getContext('2d').drawImage(canvas, 0, 0);
            stats['snapshot'] = copy.toDataURL('image/png');
            stats['snapshotTime'] = showSeconds;
        }
    },

    PageStatsSound__deps: ['$tesselPageStats'],
    PageStatsSound: function(framesHeard, queuedMilliseconds) {
        const stats = tesselPageStats();
        if (!stats) return;
        stats['audioFramesPlayed'] = framesHeard;
        stats['audioQueuedMs'] = queuedMilliseconds;
    },

    PageStatsSoundGap__deps: ['$tesselPageStats'],
    PageStatsSoundGap: function(soundGapMilliseconds) {
        const stats = tesselPageStats();
        if (!stats) return;
        stats['underruns'] = (stats['underruns'] || 0) + 1;
        stats['soundGapMs'] = soundGapMilliseconds;
    },

    PageStatsSyncReleased__deps: ['$tesselPageStats'],
    PageStatsSyncReleased: function(lateMilliseconds) {
        const stats = tesselPageStats();
        if (!stats) return;
        stats['syncsDelivered'] = (stats['syncsDelivered'] || 0) + 1;
        (stats['syncLateMs'] || (stats['syncLateMs'] = [])).push(lateMilliseconds);
    },

    PageStatsSyncLook__deps: ['$tesselPageStats'],
    PageStatsSyncLook: function() {
        const stats = tesselPageStats();
        if (!stats) return;
        const now = performance.now();
        if (stats['lastSyncLookAt'] !== undefined) {
            stats['syncLookGapMaxMs'] =
                Math.max(stats['syncLookGapMaxMs'] || 0, now - stats['lastSyncLookAt']);
        }
        stats['lastSyncLookAt'] = now;
    },
});
