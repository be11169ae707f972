"""Reads WAV files with scipy.io.wavfile, as a user's script would, and prints
for each: rate, sample type, sample count, minimum, maximum, first sample (rounded to 4 places)."""
import sys
import warnings

import scipy.io.wavfile

warnings.simplefilter("ignore")  # scipy notes the chunks it does not know (clm)
for path in sys.argv[1:]:
    rate, data = scipy.io.wavfile.read(path)
    print(rate, data.dtype, len(data), *(round(float(x), 4) for x in (data.min(), data.max(), data[0])))
