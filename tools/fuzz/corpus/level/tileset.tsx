<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="terrain" tilewidth="16" tileheight="16" tilecount="100" columns="10">
 <image source="../art/terrain/dirt.png" width="160" height="160"/>
 <tile id="1" type="dirt variant">
  <properties>
   <property name="look" value="plain dirt with a buried rock, instead of 10 now and then"/>
  </properties>
 </tile>
 <tile id="2" type="dirt variant">
  <properties>
   <property name="look" value="plain dirt with a buried bone, instead of 10 rarely"/>
  </properties>
 </tile>
 <tile id="3" type="dirt variant">
  <properties>
   <property name="look" value="inner corner, open up-left: the foot of a wall rising on its right"/>
  </properties>
 </tile>
 <tile id="4" type="dirt variant">
  <properties>
   <property name="look" value="inner corner, open up-right: the mirror of 3"/>
  </properties>
 </tile>
 <tile id="5" type="dirt variant">
  <properties>
   <property name="look" value="inner corners, open up-left and up-right: under a one-block-wide rise"/>
  </properties>
 </tile>
 <tile id="6" type="dirt variant">
  <properties>
   <property name="look" value="grass surface with flowers, instead of 11 now and then"/>
  </properties>
 </tile>
 <tile id="7" type="dirt variant">
  <properties>
   <property name="look" value="grass surface with a different drip pattern, instead of 11 now and then"/>
  </properties>
 </tile>
 <tile id="8" type="dirt variant">
  <properties>
   <property name="look" value="inner corner, open down-left: where an underside meets a wall below"/>
  </properties>
 </tile>
 <tile id="9" type="dirt variant">
  <properties>
   <property name="look" value="inner corner, open down-right: the mirror of 8"/>
  </properties>
 </tile>
 <tile id="10" type="grass-topped dirt">
  <properties>
   <property name="look" value="plain dirt, the inside of the ground"/>
   <property name="open sides" value="none"/>
  </properties>
 </tile>
 <tile id="11" type="grass-topped dirt">
  <properties>
   <property name="look" value="grass surface"/>
   <property name="open sides" value="top"/>
  </properties>
 </tile>
 <tile id="12" type="grass-topped dirt">
  <properties>
   <property name="look" value="left-facing dirt wall"/>
   <property name="open sides" value="left"/>
  </properties>
 </tile>
 <tile id="13" type="grass-topped dirt">
  <properties>
   <property name="look" value="grass corner at the top-left of a rise"/>
   <property name="open sides" value="top, left"/>
  </properties>
 </tile>
 <tile id="14" type="grass-topped dirt">
  <properties>
   <property name="look" value="right-facing dirt wall"/>
   <property name="open sides" value="right"/>
  </properties>
 </tile>
 <tile id="15" type="grass-topped dirt">
  <properties>
   <property name="look" value="grass corner at the top-right of a rise"/>
   <property name="open sides" value="top, right"/>
  </properties>
 </tile>
 <tile id="16" type="grass-topped dirt">
  <properties>
   <property name="look" value="a one-block-wide dirt pillar"/>
   <property name="open sides" value="left, right"/>
  </properties>
 </tile>
 <tile id="17" type="grass-topped dirt">
  <properties>
   <property name="look" value="the grassy cap of a one-block pillar"/>
   <property name="open sides" value="top, left, right"/>
  </properties>
 </tile>
 <tile id="18" type="grass-topped dirt">
  <properties>
   <property name="look" value="underside of an overhang or floating island"/>
   <property name="open sides" value="bottom"/>
  </properties>
 </tile>
 <tile id="19" type="grass-topped dirt">
  <properties>
   <property name="look" value="a one-block-thick grassy ledge"/>
   <property name="open sides" value="top, bottom"/>
  </properties>
 </tile>
 <tile id="20" type="grass-topped dirt">
  <properties>
   <property name="look" value="bottom-left corner of an overhang"/>
   <property name="open sides" value="left, bottom"/>
  </properties>
 </tile>
 <tile id="21" type="grass-topped dirt">
  <properties>
   <property name="look" value="left end of a one-block-thick ledge"/>
   <property name="open sides" value="top, left, bottom"/>
  </properties>
 </tile>
 <tile id="22" type="grass-topped dirt">
  <properties>
   <property name="look" value="bottom-right corner of an overhang"/>
   <property name="open sides" value="right, bottom"/>
  </properties>
 </tile>
 <tile id="23" type="grass-topped dirt">
  <properties>
   <property name="look" value="right end of a one-block-thick ledge"/>
   <property name="open sides" value="top, right, bottom"/>
  </properties>
 </tile>
 <tile id="24" type="grass-topped dirt">
  <properties>
   <property name="look" value="the hanging end of a one-block pillar"/>
   <property name="open sides" value="left, right, bottom"/>
  </properties>
 </tile>
 <tile id="25" type="grass-topped dirt">
  <properties>
   <property name="look" value="a lone grassy block"/>
   <property name="open sides" value="all"/>
  </properties>
 </tile>
 <tile id="30" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: none"/>
   <property name="open sides" value="none"/>
  </properties>
 </tile>
 <tile id="31" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: top"/>
   <property name="open sides" value="top"/>
  </properties>
 </tile>
 <tile id="32" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: left"/>
   <property name="open sides" value="left"/>
  </properties>
 </tile>
 <tile id="33" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: top, left"/>
   <property name="open sides" value="top, left"/>
  </properties>
 </tile>
 <tile id="34" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: right"/>
   <property name="open sides" value="right"/>
  </properties>
 </tile>
 <tile id="35" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: top, right"/>
   <property name="open sides" value="top, right"/>
  </properties>
 </tile>
 <tile id="36" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: left, right"/>
   <property name="open sides" value="left, right"/>
  </properties>
 </tile>
 <tile id="37" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: top, left, right"/>
   <property name="open sides" value="top, left, right"/>
  </properties>
 </tile>
 <tile id="38" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: bottom"/>
   <property name="open sides" value="bottom"/>
  </properties>
 </tile>
 <tile id="39" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: top, bottom"/>
   <property name="open sides" value="top, bottom"/>
  </properties>
 </tile>
 <tile id="40" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: left, bottom"/>
   <property name="open sides" value="left, bottom"/>
  </properties>
 </tile>
 <tile id="41" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: top, left, bottom"/>
   <property name="open sides" value="top, left, bottom"/>
  </properties>
 </tile>
 <tile id="42" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: right, bottom"/>
   <property name="open sides" value="right, bottom"/>
  </properties>
 </tile>
 <tile id="43" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: top, right, bottom"/>
   <property name="open sides" value="top, right, bottom"/>
  </properties>
 </tile>
 <tile id="44" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: left, right, bottom"/>
   <property name="open sides" value="left, right, bottom"/>
  </properties>
 </tile>
 <tile id="45" type="stone brick">
  <properties>
   <property name="look" value="stone bricks, open: all"/>
   <property name="open sides" value="all"/>
  </properties>
 </tile>
 <tile id="50" type="platform">
  <properties>
   <property name="look" value="wooden boards, both ends: a one-block wooden platform"/>
  </properties>
 </tile>
 <tile id="51" type="platform">
  <properties>
   <property name="look" value="wooden boards, left end: the first block of a wooden run"/>
  </properties>
 </tile>
 <tile id="52" type="platform">
  <properties>
   <property name="look" value="wooden boards, middle: between the ends"/>
  </properties>
 </tile>
 <tile id="53" type="platform">
  <properties>
   <property name="look" value="wooden boards, right end: the last block of a wooden run"/>
  </properties>
 </tile>
 <tile id="55" type="platform">
  <properties>
   <property name="look" value="stone slab, both ends: a one-block slab"/>
  </properties>
 </tile>
 <tile id="56" type="platform">
  <properties>
   <property name="look" value="stone slab, left end: the first block of a slab run"/>
  </properties>
 </tile>
 <tile id="57" type="platform">
  <properties>
   <property name="look" value="stone slab, middle: between the ends"/>
  </properties>
 </tile>
 <tile id="58" type="platform">
  <properties>
   <property name="look" value="stone slab, right end: the last block of a slab run"/>
  </properties>
 </tile>
</tileset>
