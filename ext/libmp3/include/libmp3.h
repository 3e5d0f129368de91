/* SPDX-License-Identifier: GPL-3.0-or-later */
#pragma once

/* The preview player library (libmp3.so) beside the panel: it plays one mp3 file at a time
 * on the desktop's sound output. The panel loads it at run time and resolves these exact
 * names; a missing library or entry point only means no preview. Results are 0 on success
 * and negative on failure; without a sound output the calls fail quietly. */

#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    /* Opens the file for playing; the path is a zero-terminated UTF-16 text. Stops what plays. */
    typedef int (*Mp3LoadFn) (const uint16_t* path);
    /* Plays the loaded file from its start on a thread of the library; returns at once. */
    typedef int (*Mp3PlayFn) (void);
    /* Stops playing; returns when the sound has stopped. */
    typedef int (*Mp3StopFn) (void);
    /* The playing level in hundredths of a decibel below full scale: -1200 is -12 dB. */
    typedef int (*Mp3SetVolumeFn) (int32_t level);
    /* 1 while a file plays, else 0 (for tests and tools; the panel does not ask). */
    typedef int (*Mp3IsPlayingFn) (void);

    int Load (const uint16_t* path);
    int Play (void);
    int Stop (void);
    int SetVolume (int32_t level);
    int IsPlaying (void);

#ifdef __cplusplus
}
#endif
