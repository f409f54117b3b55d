/*
 * Holds the two scripts as raw string literals that the page builders write between script tags.
 * Each runs at once as a closed function and stops early when the table it works on is not there.
 * Both depend on markup written elsewhere: class names, ids, data attributes, the order of cells
 * and the pages' file names. A change to any of these has to be made on both sides.
 */
#include "filelist/outputs/web/web_script.h"

// The rows are gathered once, in page order, and that order settles ties in both directions: sizes
// 10, 30, 10 sorted descending give the second row, then the first, then the third. A click only
// sets the address's hash; apply does the sorting on hashchange, and once at loading for a linked
// view. An unknown key restores the page order, while a hash without a sort, such as a row's
// anchor, moves nothing. An empty filter shows every row.
const char kPageScript[] = R"JS((function(){
var t=document.querySelector('table.filterable');if(!t)return;
var b=t.tBodies[0],rows=[].slice.call(b.rows),total=rows.length;
var f=document.createElement('input');f.type='search';f.className='filter';
f.placeholder='Filter this page';f.setAttribute('aria-label','Filter this page');
var n=document.createElement('output');n.className='count';n.setAttribute('aria-live','polite');
var box=document.createElement('div');box.className='filterbox';box.appendChild(f);box.appendChild(n);
t.parentNode.parentNode.insertBefore(box,t.parentNode);
function shown(s){n.textContent=s+' of '+total;}
shown(total);
f.addEventListener('input',function(){var q=f.value.toLowerCase(),s=0;
for(var i=0;i<rows.length;i++){var h=q!==''&&rows[i].textContent.toLowerCase().indexOf(q)<0;rows[i].hidden=h;if(!h)s++;}
shown(s);});
if(!t.classList.contains('sortable'))return;
var heads=[].slice.call(t.tHead.rows[0].cells),keys={};
function value(r,c,k){var x=r.cells[c];if(!x)return '';
if(k==='size')return +x.getAttribute('data-bytes');
if(k==='date'){var d=x.querySelector('time');return d?d.getAttribute('datetime'):'';}
if(k==='downloads')return +x.textContent.replace(/[^0-9]/g,'');
return (x.firstChild&&x.firstChild.nodeType===3?x.firstChild.nodeValue:x.textContent).toLowerCase();}
heads.forEach(function(h,c){var k=h.getAttribute('data-key');if(!k)return;keys[k]=c;
var btn=document.createElement('button');btn.type='button';
while(h.firstChild)btn.appendChild(h.firstChild);h.appendChild(btn);
btn.addEventListener('click',function(){var cur=h.getAttribute('aria-sort');
location.hash='sort='+k+'-'+(cur==='ascending'?'desc':'asc');});});
function apply(){var m=/(?:^#|&)sort=([a-z]+)-(asc|desc)(?:&|$)/.exec(location.hash);
var k=m&&m[1],c=m?keys[k]:undefined;
heads.forEach(function(h){h.removeAttribute('aria-sort');});
var order=rows.map(function(r,i){return {r:r,i:i,v:c===undefined?i:value(r,c,k)};});
if(c!==undefined){var down=m[2]==='desc';heads[c].setAttribute('aria-sort',down?'descending':'ascending');
order.sort(function(a,b){var x=a.v<b.v?-1:a.v>b.v?1:0;return (down?-x:x)||a.i-b.i;});}
else if(!m)return;
var frag=document.createDocumentFragment();order.forEach(function(o){frag.appendChild(o.r);});b.appendChild(frag);}
window.addEventListener('hashchange',apply);apply();
})();)JS";

// next loads one part, whose call to qzSearchPart handles it and calls next again; a call with
// another part's number is ignored. Every entry goes through anchor, matching or not, because
// repeats are numbered by all files of a directory, also across parts; the numbering has to agree
// with NextRowAnchorNumber. The page follows from the group's count: 400 files before, entry 150
// and 500 a page give floor(550 / 500) + 1 = 2. Matches past 1000 are counted but not shown. With
// no parts it reports at once that no file was found.
const char kSearchScript[] = R"JS((function(){
var t=document.getElementById('results');if(!t)return;
var parts=+t.getAttribute('data-parts')||0,size=+t.getAttribute('data-page-size')||500;
var status=document.getElementById('status'),box=document.getElementById('q');
var q=(new URLSearchParams(location.search).get('q')||'').trim();box.value=q;
var words=q.toLowerCase().split(/\s+/).filter(function(w){return w!=='';});
if(!words.length){status.textContent='Type words of a file\u2019s name or description.';return;}
document.title='Search: '+q+' \u2013 '+document.title;
var limit=1000,found=0,body=t.tBodies[0]||t.createTBody(),part=0,dups={};
function pad(d){return d<10?'00'+d:d<100?'0'+d:''+d;}
function page(d,p){return 'dir-'+pad(d)+(p>1?'-'+p:'')+'.html';}
function grouped(n){return String(n).replace(/\B(?=(\d{3})+(?!\d))/g,',');}
function human(b){if(b<1024)return b+' B';var u=[' KiB',' MiB',' GiB',' TiB'],i=0,d=1024;
while(i<3&&b>=d*1024){d*=1024;i++;}var x=Math.floor((b*10+d/2)/d);
if(x>=10240&&i<3)return human(d*1024);return Math.floor(x/10)+'.'+x%10+u[i];}
function iso(n){var s=String(n);while(s.length<8)s='0'+s;return s.slice(0,-4)+'-'+s.slice(-4,-2)+'-'+s.slice(-2);}
function cell(r,text){var c=r.insertCell();if(text!==undefined)c.textContent=text;return c;}
function link(c,href,text){var a=document.createElement('a');a.href=href;a.textContent=text;c.appendChild(a);}
function show(d,name,p,anchor,e){var r=body.insertRow();
link(cell(r),page(d,1),name);link(cell(r),page(d,p)+'#'+anchor,e[0]);
var c=cell(r),tm=document.createElement('time');tm.setAttribute('datetime',iso(e[2]));tm.textContent=iso(e[2]);c.appendChild(tm);
cell(r,human(e[3])).setAttribute('data-bytes',e[3]);cell(r,grouped(e[4]));cell(r,e[1]);}
function anchor(m,base){if(!m.u[base]){m.u[base]=1;return base;}
var n=m.n[base]||2;while(m.u[base+'-'+n])n++;m.u[base+'-'+n]=1;m.n[base]=n+1;return base+'-'+n;}
function tell(done){status.textContent=(found===0?'No file':found===1?'1 file':grouped(found)+' files')+
' found'+(found>limit?', the first '+grouped(limit)+' shown':'')+(done?'.':' so far\u2026');}
window.qzSearchPart=function(n,groups){if(n!==part)return;
groups.forEach(function(g){var d=g[0],list=g[3],m=dups[d]||(dups[d]={u:{},n:{}});
for(var i=0;i<list.length;i++){var e=list[i],a=anchor(m,e[5]||'f-'+e[0]);
var h=(e[0]+' '+e[1]).toLowerCase(),ok=true;
for(var w=0;w<words.length&&ok;w++)ok=h.indexOf(words[w])>=0;
if(ok&&++found<=limit)show(d,g[1],Math.floor((g[2]+i)/size)+1,a,e);}});
next();};
function next(){part++;t.hidden=found===0;if(part>parts){tell(true);return;}tell(false);
var s=document.createElement('script');s.src='search-'+part+'.js';
s.onerror=function(){status.textContent='The search index could not be read (search-'+part+'.js).';};
document.head.appendChild(s);}
next();
})();)JS";
