# Runs first at every start of the board: no debug output on the serial line, then the
# controller script (main.mpy) is started by MicroPython itself.
import esp
esp.osdebug(None)
import gc
gc.collect()
