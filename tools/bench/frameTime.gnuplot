# Frame time of the game against the number of blocks, with the clear-and-swap floor.
#   gnuplot -e "datafile='frame-time.dat'; outfile='frame-time.png'" frameTime.gnuplot
# The data file's first block holds the generated levels, its second the shipped level:
#   blocks game_ms game_min_ms game_max_ms floor_ms drawing_thread_ms
set terminal pngcairo size 1000,620 font "DejaVu Sans,11"
set output outfile
set title "Frame time of the game against the number of terrain blocks (Xvfb + llvmpipe, 1920 × 1080)"
set xlabel "blocks in the level"
set ylabel "ms per frame"
set logscale xy
set format x "%.0s%c"
set xrange [50:200000]
set grid xtics ytics mxtics mytics lc rgb "#dddddd"
set key top left box opaque
plot datafile index 0 using 1:2:3:4 with yerrorlines lw 2 pt 7 lc rgb "#1f77b4" \
         title "game, generated levels (median frame; bars: slowest and fastest pass)", \
     datafile index 1 using 1:2:3:4 with yerrorbars pt 9 ps 1.8 lc rgb "#d62728" \
         title "game, shipped level", \
     datafile index 0 using 1:6 with linespoints lw 1 dt 2 pt 6 lc rgb "#2ca02c" \
         title "drawing thread's CPU per frame", \
     datafile index 0 using 1:5 with linespoints lw 2 dt 3 pt 4 lc rgb "#7f7f7f" \
         title "floor: clear and swap only, run beside each level"
